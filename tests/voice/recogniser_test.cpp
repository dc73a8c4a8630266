// Finding the model and the recogniser, running the stand-in recogniser on a saved recording, and
// the voice commands that need no microphone.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "temp_dir.hpp"
#include "voice/commands.hpp"
#include "voice/recogniser.hpp"

namespace tol_vane_desktop_lib::voice {
namespace {
namespace fs = std::filesystem;
using tolvane_test::read_file;
using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;
using tolvane_test::write_file;

// A resource folder laid out as a package lays it out, with the stand-in recogniser.
struct Resources {
  TempDir root;
  fs::path models = root / "models" / "sensevoice";
  fs::path program = root / "binaries" / "sherpa-onnx" / "sherpa-onnx-offline";

  Resources() {
    fs::create_directories(models);
    write_file(models / "model.int8.onnx", "not really a model");
    write_file(models / "tokens.txt", "<blk> 0\n");
    fs::create_directories(program.parent_path());
    fs::create_symlink(TOLVANE_FAKE_RECOGNISER, program);
  }
  // The second root, the current folder, is left unknown, so only the scratch folder can supply a
  // model or a program.
  SearchRoots roots() const { return {root.path(), std::nullopt}; }
};

// 1600 samples at 16000 Hz last 0.10 s, the length the log line in the first test has to show.
Capture a_capture() { return {std::vector<float>(1600, 0.1f), 16000}; }

struct RecogniserCase {
  const char* mode;
  bool ok;
  std::string answer;
  bool wav_kept;
};

// GoogleTest finds this by the argument's type and prints the mode for a failing case instead of
// the bytes of the struct.
void PrintTo(const RecogniserCase& c, std::ostream* os) { *os << c.mode; }

class Recognition : public ::testing::TestWithParam<RecogniserCase> {};

TEST_P(Recognition, AnswersTheTextAndKeepsTheRecordingOnlyWhenItFailed) {
  const RecogniserCase& c = GetParam();
  Resources resources;
  TempDir run;
  ScopedEnv mode("FAKE_RECOGNISER_MODE", c.mode);
  ScopedEnv args("FAKE_RECOGNISER_ARGS", (run / "args").string());
  const fs::path wav = run / "tolvane_voice_recording.wav";

  testing::internal::CaptureStdout();
  const auto text = transcribe_capture(a_capture(), resources.roots(), wav);
  const std::string out = testing::internal::GetCapturedStdout();

  // This has to end the test on a mismatch, because the next line reads either the text or the
  // error and only the expected one would be there.
  ASSERT_EQ(text.ok(), c.ok) << out;
  EXPECT_EQ(c.ok ? *text : text.error(), c.answer);
  EXPECT_EQ(fs::exists(wav), c.wav_kept);
  // The arguments are compared one per line as a whole, so an extra, missing or reordered option
  // fails the test too. The recording's path comes last.
  EXPECT_EQ(read_file(run / "args"), "--sense-voice-model=" + (resources.models / "model.int8.onnx").string() +
                                         "\n--tokens=" + (resources.models / "tokens.txt").string() +
                                         "\n--num-threads=4\n--sense-voice-use-itn=true\n" + wav.string() + "\n");
  EXPECT_NE(out.find("[Voice] Recorded 1600 samples (0.10s)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[Voice] Saved WAV to: \"" + wav.string() + "\"\n"), std::string::npos) << out;
}

// A run without any JSON still counts as a success with an empty text, so its recording is removed
// like the others. Only the failing run keeps the file, and its message keeps the line break at
// the end.
INSTANTIATE_TEST_SUITE_P(Modes, Recognition,
                         ::testing::Values(RecogniserCase{"stdout", true, "你好，世界。", false},
                                           RecogniserCase{"stderr", true, "从标准错误来的", false},
                                           RecogniserCase{"nojson", true, "", false},
                                           RecogniserCase{"fail", false,
                                                          "Speech recognition failed: model file is damaged\n", true}),
                         [](const auto& test_case) { return std::string(test_case.param.mode); });

// The empty capture is refused before the WAV is written, which is why the file must be absent
// here, while the failures in the next test leave it behind.
TEST(Recognition, NoAudioNeverReachesTheDisk) {
  Resources resources;
  TempDir run;
  const auto text = transcribe_capture({{}, 48000}, resources.roots(), run / "r.wav");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "No audio recorded");
  EXPECT_FALSE(fs::exists(run / "r.wav"));
}

// Every case starts from a complete resource folder and takes one thing away, so the message can
// only come from that thing. The recording is saved before the search begins and stays when the
// search fails.
TEST(Recognition, WhatIsMissingIsNamed) {
  struct Case {
    const char* name;
    std::function<void(Resources&)> break_it;
    std::string failure;
  };
  const std::vector<Case> cases{
      {"models folder", [](Resources& r) { fs::remove_all(r.root / "models"); }, "Failed to get models directory"},
      {"recogniser", [](Resources& r) { fs::remove(r.program); }, "sherpa-onnx executable not found"},
      {"model", [](Resources& r) { fs::remove(r.models / "model.int8.onnx"); },
       "Voice model not found at: \"<models>/model.int8.onnx\""},
      {"tokens", [](Resources& r) { fs::remove(r.models / "tokens.txt"); },
       "Tokens file not found at: \"<models>/tokens.txt\""},
  };
  for (const Case& c : cases) {
    Resources resources;
    c.break_it(resources);
    TempDir run;
    testing::internal::CaptureStdout();
    const auto text = transcribe_capture(a_capture(), resources.roots(), run / "r.wav");
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(text) << c.name;
    std::string expected = c.failure;
    // The scratch folder has a new name in each round, so the table holds a marker of 8 characters
    // that is replaced by the real models path. Messages without the marker are compared as they
    // stand.
    if (const auto at = expected.find("<models>"); at != std::string::npos) {
      expected.replace(at, 8, resources.models.string());
    }
    EXPECT_EQ(text.error(), expected) << c.name;
    EXPECT_TRUE(fs::exists(run / "r.wav")) << c.name << ": the recording is kept for a look";
  }
}

TEST(Recognition, AProgramThatCannotStart) {
  Resources resources;
  fs::remove(resources.program);
  write_file(resources.program, "not a program");  // not executable
  TempDir run;
  testing::internal::CaptureStdout();
  const auto text = transcribe_capture(a_capture(), resources.roots(), run / "r.wav");
  testing::internal::GetCapturedStdout();
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Failed to run sherpa-onnx: Permission denied");
}

// Standard output is searched before the error output, so in the first case "out" wins over "err".
// Lines that yield no text are passed over, and when none is left the answer is an empty string,
// not an error.
TEST(RecognisedText, TheFirstJsonLineWithText) {
  struct Case {
    std::string out;
    std::string err;
    std::string text;
  };
  const std::vector<Case> cases{
      {"{\"text\":\"out\"}\n", "{\"text\":\"err\"}\n", "out"},
      {"", "log\n{\"text\":\"err\"}\n", "err"},
      {"result: {\"text\":\"x\"}\n", "", ""},                       // not starting with "{"
      {"{\"text\": oops\n{\"text\":\"second\"}\n", "", "second"},  // broken JSON is passed over
      {"{\"text\": 5}\n{\"text\":\"string\"}\n", "", "string"},    // a text that is not a string too
      {"{\"lang\":\"zh\"}\n", "", ""},
      {"   {\"text\":\" 你好 \"}  \r\n", "", " 你好 "},  // the line is trimmed, the text is not
      {"{\"lang\":\"zh\",", "\"text\":\"joined\"}\n", "joined"},  // out runs straight into err
      {"", "", ""},
  };
  testing::internal::CaptureStdout();
  for (const Case& c : cases) EXPECT_EQ(extract_recognised_text(c.out, c.err), c.text) << c.out << "|" << c.err;
  testing::internal::GetCapturedStdout();
}

// Each of the first three cases creates a candidate together with the next one in rank, so the
// four cases together fix the whole order: bundled, production, dev, root. The dev folder lies
// three levels above the second root, which is why that root is a/b/c.
TEST(ModelsFolder, CandidatesInOrder) {
  struct Case {
    std::vector<const char*> present;  // relative to the scratch folder
    std::optional<std::string> taken;
    std::string line;
  };
  const std::vector<Case> cases{
      {{"res/_up_/_up_/_up_/models/sensevoice", "res/models/sensevoice"},
       "res/_up_/_up_/_up_/models/sensevoice",
       "Using bundled models path"},
      {{"res/models/sensevoice", "models/sensevoice"}, "res/models/sensevoice", "Using production models path"},
      {{"models/sensevoice", "a/b/c/models/sensevoice"}, "models/sensevoice", "Using dev models path"},
      {{"a/b/c/models/sensevoice"}, "a/b/c/models/sensevoice", "Using root models path"},
      {{}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    TempDir scratch;
    fs::create_directories(scratch / "res");
    fs::create_directories(scratch / "a" / "b" / "c");
    for (const char* folder : c.present) fs::create_directories(scratch / folder);
    testing::internal::CaptureStdout();
    const auto found = get_models_dir({scratch / "res", scratch / "a" / "b" / "c"});
    const std::string out = testing::internal::GetCapturedStdout();
    // Both sides are made canonical, because the path found may lead to the folder by another
    // spelling, for example with ".." steps. Only the folder reached counts.
    const auto expected = c.taken ? std::optional(fs::canonical(scratch / *c.taken)) : std::nullopt;
    EXPECT_EQ(found ? std::optional(fs::canonical(*found)) : std::nullopt, expected) << c.line;
    // The printed path is the one returned, not its canonical form. When nothing is found, nothing
    // may be printed either.
    EXPECT_EQ(out, c.taken ? "[Voice] " + c.line + ": \"" + found->string() + "\"\n" : "");
  }
}

// A root that is not known adds no candidates: with neither root there is no folder, and with the
// second alone the models folder directly below it is found.
TEST(ModelsFolder, UnknownRootsAreSkipped) {
  TempDir scratch;
  fs::create_directories(scratch / "models" / "sensevoice");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(get_models_dir({std::nullopt, std::nullopt}));
  EXPECT_EQ(get_models_dir({std::nullopt, scratch.path()}), scratch / "models" / "sensevoice");
  testing::internal::GetCapturedStdout();
}

// Both program names are present in every folder made here, so each hit also shows that the
// universal2 name is preferred to the plain one. The first case has both roots and shows that the
// resource folder goes before the current one.
TEST(RecogniserProgram, CandidatesInOrder) {
  struct Case {
    std::vector<const char*> present;
    std::optional<std::string> taken;
    std::string line;
  };
  const std::string kFolder = "/binaries/sherpa-onnx/";
  const std::vector<Case> cases{
      {{"res", "cwd"}, "res" + kFolder + "sherpa-onnx-offline-universal2", "Using production sherpa-onnx path"},
      {{"cwd"}, "cwd" + kFolder + "sherpa-onnx-offline-universal2", "Using dev sherpa-onnx path"},
      {{}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    TempDir scratch;
    for (const char* root : c.present) {
      // The root name is joined to kFolder as a string first. With its leading slash, kFolder
      // alone on the right of the path operator would replace the scratch folder.
      fs::create_directories(scratch / (root + kFolder));
      write_file(scratch / (root + kFolder + "sherpa-onnx-offline"), "");
      write_file(scratch / (root + kFolder + "sherpa-onnx-offline-universal2"), "");
    }
    testing::internal::CaptureStdout();
    const auto found = find_recogniser({scratch / "res", scratch / "cwd"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(found, c.taken ? std::optional(scratch / *c.taken) : std::nullopt) << c.line;
    if (c.taken) {
      EXPECT_EQ(out, "[Voice] " + c.line + ": \"" + (scratch / *c.taken).string() + "\"\n");
    }
  }
  // With no universal2 file next to it, the plain name is taken.
  TempDir plain;
  fs::create_directories(plain / "binaries" / "sherpa-onnx");
  write_file(plain / "binaries" / "sherpa-onnx" / "sherpa-onnx-offline", "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(find_recogniser({plain.path(), std::nullopt}), plain / "binaries" / "sherpa-onnx" / "sherpa-onnx-offline");
  testing::internal::GetCapturedStdout();
}

class VoiceCommands : public ::testing::Test {
 protected:
  Resources resources;
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};
  // The commands also look under the current folder; keep that empty.
  TempDir cwd;
  // Read while the fixture is being built, before SetUp() moves to the empty folder, so it holds
  // the folder to return to.
  fs::path previous = fs::current_path();
  void SetUp() override {
    app.resources = resources.root.path();
    fs::current_path(cwd.path());
  }
  // Runs before the members are destroyed, so the scratch folder is no longer the current one when
  // it goes.
  void TearDown() override { fs::current_path(previous); }
};

TEST_F(VoiceCommands, ModelInformation) {
  testing::internal::CaptureStdout();
  const auto info = tolvane_test::call(dispatcher, "get_voice_model_info").wait();
  ASSERT_TRUE(info.ok) << info.value;
  Json expected = Json::object();
  expected["downloadUrl"] = std::string(kModelDownloadUrl);
  expected["installed"] = true;
  expected["modelName"] = "SenseVoice-Small (INT8)";
  expected["modelPath"] = resources.models.string();
  expected["modelSize"] = "226MB";
  // Comparing the dumps checks the whole object: a renamed or additional key fails as well as a
  // wrong value.
  EXPECT_EQ(info.value.dump(), expected.dump());
  EXPECT_TRUE(std::string(kModelDownloadUrl).ends_with("/sherpa-onnx-sense-voice-zh-en-ja-ko-yue-int8-2025-09-09.tar.bz2"));

  // The models folder itself stays, so both commands still answer and report the model as not
  // installed. A missing folder is an error instead, as the next test shows.
  fs::remove(resources.models / "model.int8.onnx");
  EXPECT_EQ(tolvane_test::call(dispatcher, "get_voice_model_info").wait().value["installed"], false);
  EXPECT_EQ(tolvane_test::call(dispatcher, "check_voice_model").wait().value, false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[Voice] Checking model at: \"" + (resources.models / "model.int8.onnx").string() + "\"\n"),
            std::string::npos)
      << out;
}

// Without the folder there is no path to report, so both commands fail with the same message
// instead of answering false.
TEST_F(VoiceCommands, WithoutAModelsFolder) {
  fs::remove_all(resources.root / "models");
  for (const char* command : {"get_voice_model_info", "check_voice_model"}) {
    const auto answer = tolvane_test::call(dispatcher, command).wait();
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(answer.value, "Failed to get models directory") << command;
  }
}

TEST_F(VoiceCommands, NothingToStopWhenNothingWasStarted) {
  auto stopped = tolvane_test::call(dispatcher, "stop_voice_recording");
  EXPECT_TRUE(stopped.handled);
  const auto answer = stopped.wait();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Not recording");
  auto query = tolvane_test::call(dispatcher, "is_voice_recording");
  // Checked before wait(), so the query must already have its answer when the call returns.
  EXPECT_TRUE(query.answered_now());
  EXPECT_EQ(query.wait().value, false);
}

}  // namespace
}  // namespace tol_vane_desktop_lib::voice
