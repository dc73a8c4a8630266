// download_image_to_local and save_file_to_local as the page calls them, against a stand-in image
// host: what lands on disk, what is refused and what the console shows.
#include "system/agent_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "child_process.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "hang_limit.hpp"
#include "image_fixtures.hpp"
#include "system/http_get.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane_test::draw_image;
using tolvane_test::read_file;
using tolvane_test::write_file;

const std::string kNotAnImage =
    "Failed to compress image: Failed to decode image: not a JPEG, PNG, GIF, WebP or BMP image";

// tests/fakes/image-server.mjs serving `folder`.
class ImageServer {
 public:
  explicit ImageServer(const fs::path& folder)
      : process_({TOLVANE_NODE, TOLVANE_FAKES_DIR "/image-server.mjs", folder.string()}) {
    // The first line the script prints is taken as its port, so it must print nothing before that.
    // The throw fails the test while its fixture is being built.
    if (!process_.wait_for_line("", tolvane_test::kHangLimit)) throw std::runtime_error("the image server did not start");
    port_ = process_.lines().front();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }

  // Asks the server how often `path` was requested. A failed query throws instead of returning 0,
  // since 0 is what several tests expect as proof that nothing was fetched. `path` goes into the
  // query unescaped, so it must not hold characters such as & or #.
  int hits(const std::string& path) const {
    auto answer = system::http_get(url("/hits?path=" + path));
    if (!answer || answer->status != 200) throw std::runtime_error("no hit count for " + path);
    return Json::parse(answer->body)["hits"].get<int>();
  }

 private:
  tolvane_test::ChildProcess process_;
  std::string port_;
};

// A final line break adds no empty line: "a\nb" and "a\nb\n" both give two lines. Empty text gives
// an empty list, which the refusal tests use to check that nothing was printed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const auto& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

// GoogleTest builds a new fixture for each test, so folders, server, hit counts and dispatcher
// start fresh. Members are built in the order written and destroyed in reverse, and later ones
// rely on earlier ones, so the order must be kept.
class AgentFilesTest : public ::testing::Test {
 protected:
  struct Run {
    Answer answer;
    std::vector<std::string> lines;
    // A failed command puts its error text in the same `value` a success uses. A string is
    // returned without quotes; anything else is dumped as JSON so that a failure message can still
    // show it.
    std::string error() const {
      return answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
    }
  };

  // Sends the command through the dispatcher with its arguments as JSON text and waits for the
  // answer before closing the capture, so what the command prints meanwhile ends up in `lines`.
  // Stdout alone is captured.
  Run run(const std::string& command, const Json& args) {
    testing::internal::CaptureStdout();
    Answer answer = tolvane_test::call(dispatcher, command, args.dump()).wait();
    return {std::move(answer), lines_of(testing::internal::GetCapturedStdout())};
  }

  Run download(const std::string& url, const fs::path& save) {
    return run("download_image_to_local", {{"url", url}, {"savePath", save.string()}});
  }

  Run save_list(const std::string& bytes, const fs::path& save) {
    return run("save_file_to_local",
               {{"fileData", tolvane_test::to_bytes(bytes)}, {"savePath", save.string()}});
  }

  static std::string pdf() {
    return "%PDF-1.4\n1 0 obj <</Type /Catalog>> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n";
  }

  tolvane_test::TempDir root;
  fs::path home = root / "home";
  // An allowed folder once XDG_DATA_HOME points at root/data below. `uploads` is another one,
  // although its parent img1 is not allowed.
  fs::path workdir = root / "data" / "Tolvane" / "workdir";
  fs::path uploads = home / ".veyra" / "containers" / "c1" / "workdirs" / "img1" / "uploads";
  fs::path outside = root / "outside";
  // The initializer doubles as set-up: it creates the folders the tests rely on, and the three it
  // names from above must already be built. It also runs before `server` starts on this folder.
  fs::path served = [this] {
    for (const auto& folder : {workdir, uploads, outside, root / "served"}) fs::create_directories(folder);
    return root / "served";
  }();
  // Both variables are set before a command can run, so the commands find their allowed folders in
  // the temporary tree instead of the user's own.
  tolvane_test::ScopedEnv set_home{"HOME", home.string()};
  tolvane_test::ScopedEnv set_data{"XDG_DATA_HOME", (root / "data").string()};
  ImageServer server{served};
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};
};

TEST_F(AgentFilesTest, DownloadsASmallPngByteForByte) {
  const std::string png = draw_image(served / "small.png", {"-size", "64x48", "gradient:red-blue"});
  // The folders .images/media do not exist yet, so the command has to create them.
  const fs::path save = workdir / ".images" / "media" / "0abc123-small.png";
  const std::string url = server.url("/files/small.png");

  auto done = download(url, save);
  ASSERT_TRUE(done.answer.ok) << done.error();
  EXPECT_EQ(done.answer.value, save.string());
  EXPECT_EQ(read_file(save), png);
  const std::string size = std::to_string(png.size());
  EXPECT_EQ(done.lines,
            (std::vector<std::string>{
                "[DownloadImage] Downloading from: " + url,
                "[DownloadImage] Saving to: " + save.string(),
                "[DownloadImage] Original size: " + size + " bytes, Compressed size: " + size + " bytes",
                "[DownloadImage] Successfully saved to: " + save.string(),
            }));
}

TEST_F(AgentFilesTest, CompressesALargeNoiseJpegWithinTheBudget) {
  // Random noise compresses badly, so at 3000x3000 the file is far above the 204,800-byte budget
  // (200 × 1024) and has to be shrunk.
  const std::string jpeg =
      draw_image(served / "noise.jpg", {"-size", "3000x3000", "xc:", "+noise", "Random"});
  const fs::path save = workdir / "noise.jpg";

  auto done = download(server.url("/files/noise.jpg"), save);
  ASSERT_TRUE(done.answer.ok) << done.error();
  const std::string written = read_file(save);
  EXPECT_LE(written.size(), 204'800u);
  EXPECT_TRUE(tolvane_test::starts_as_jpeg(written));
  EXPECT_TRUE(has_line(done.lines, "[CompressImage] Large image detected, pre-resizing to 900x900"));
  EXPECT_TRUE(has_line(done.lines, "[DownloadImage] Original size: " + std::to_string(jpeg.size()) +
                                       " bytes, Compressed size: " + std::to_string(written.size()) +
                                       " bytes"));
}

TEST_F(AgentFilesTest, FollowsARedirectToThePicture) {
  const std::string png = draw_image(served / "small.png", {"-size", "64x48", "gradient:red-blue"});
  auto done = download(server.url("/redirect?to=/files/small.png"), workdir / "moved.png");
  ASSERT_TRUE(done.answer.ok) << done.error();
  EXPECT_EQ(read_file(workdir / "moved.png"), png);
  EXPECT_EQ(server.hits("/files/small.png"), 1);
}

// The file at the path is the cache, whatever address it came from.
TEST_F(AgentFilesTest, ARepeatDownloadIsServedFromTheFile) {
  const std::string png = draw_image(served / "small.png", {"-size", "64x48", "gradient:red-blue"});
  draw_image(served / "other.png", {"-size", "32x32", "xc:green"});
  const fs::path save = workdir / "cached.png";
  ASSERT_TRUE(download(server.url("/files/small.png"), save).answer.ok);

  // A different picture for the same path: the old bytes must stay, and the hit count of 0 below
  // shows that the second address was not even asked.
  auto again = download(server.url("/files/other.png"), save);
  ASSERT_TRUE(again.answer.ok) << again.error();
  EXPECT_EQ(again.answer.value, save.string());
  EXPECT_EQ(again.lines, std::vector<std::string>{"[DownloadImage] Already cached, skip: " + save.string()});
  EXPECT_EQ(read_file(save), png);
  EXPECT_EQ(server.hits("/files/small.png"), 1);
  EXPECT_EQ(server.hits("/files/other.png"), 0);
}

TEST_F(AgentFilesTest, AFailedDownloadWritesNothing) {
  struct Case {
    std::string url;
    std::string error;
    bool whole;  // the error is the whole text, not its beginning
  };
  // The rows marked false compare the beginning alone, because the rest is the transfer library's
  // own text. not-image.png shows that the bytes decide, not the name, and an address without a
  // scheme is refused like an ftp one.
  const Case cases[] = {
      {server.url("/not-image.png"), kNotAnImage, true},
      {server.url("/doc.pdf"), kNotAnImage, true},
      {server.url("/forbidden"), "HTTP error: 403 Forbidden", true},
      {server.url("/files/missing.png"), "HTTP error: 404 Not Found", true},
      {server.url("/redirect-to-file"), "Failed to download image: ", false},
      {server.url("/redirect-loop/0"), "Failed to download image: ", false},
      {"http://127.0.0.1:1/closed.png", "Failed to download image: ", false},
      {"ftp://127.0.0.1/a.png", "Failed to download image: only http and https addresses can be downloaded",
       true},
      {"127.0.0.1/a.png", "Failed to download image: only http and https addresses can be downloaded", true},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Each case gets its own path, since a file left by one would be taken as the cache by the
    // next.
    const fs::path save = workdir / "failed" / (std::to_string(index++) + ".png");
    auto done = download(c.url, save);
    EXPECT_FALSE(done.answer.ok) << c.url;
    if (c.whole) {
      EXPECT_EQ(done.error(), c.error) << c.url;
    } else {
      EXPECT_EQ(done.error().rfind(c.error, 0), 0u) << c.url << ": " << done.error();
    }
    EXPECT_FALSE(fs::exists(save)) << c.url;
  }
  EXPECT_EQ(server.hits("/redirect-loop/10"), 1);  // ten redirects followed, the eleventh refused
  EXPECT_EQ(server.hits("/redirect-loop/11"), 0);
}

// curl reads an address only up to a NUL: "…/small.png\0x" would fetch /files/small.png.
TEST_F(AgentFilesTest, AnAddressWithAControlCharacterIsRefusedBeforeAnythingHappens) {
  draw_image(served / "small.png", {"-size", "64x48", "gradient:red-blue"});
  const std::string good = server.url("/files/small.png");
  // The length 2 is needed because a plain C string would end at the NUL. The second address
  // would, if printed, add a line to the log that looks like a success. The rows put the refused
  // character at the start, in the middle and at the end.
  const std::string urls[] = {
      good + std::string("\0x", 2), good + "\n[DownloadImage] Successfully saved to: /etc", good + "\r",
      good + "\t", good + "\x7f", good + " x", std::string("\0", 1) + good,
  };
  const fs::path save = workdir / "control.png";
  for (const auto& url : urls) {
    auto done = download(url, save);
    EXPECT_FALSE(done.answer.ok) << Json(url).dump();
    EXPECT_EQ(done.error(), "Failed to download image: 图片地址含有控制字符或空白，已拒绝") << Json(url).dump();
    EXPECT_EQ(done.lines, std::vector<std::string>{}) << Json(url).dump();
  }
  EXPECT_FALSE(fs::exists(save));
  EXPECT_EQ(server.hits("/files/small.png"), 0);
}

// The stand-in sends a byte every 0.9 s, so the 30 s stall limit never fires; the deadline does.
TEST_F(AgentFilesTest, ADownloadThatTricklesEndsAtTheDeadline) {
  // Pins the real limit before the test shortens it.
  EXPECT_EQ(kDownloadDeadline, 120s);
  set_download_deadline_for_testing(2s);
  struct Restore {
    // The deadline is shared by the whole program, so it has to be put back even when the test
    // ends early; a destructor does that on any way out.
    ~Restore() { set_download_deadline_for_testing(kDownloadDeadline); }
  } restore;
  const fs::path save = workdir / "trickle.png";
  const auto started = std::chrono::steady_clock::now();
  auto done = download(server.url("/trickle?bytes=30"), save);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(done.answer.ok);
  // The head comes at once, so the body is what the deadline cuts.
  EXPECT_EQ(done.error(), "Failed to read image bytes: 下载超时：2 秒内未完成，已中止");
  EXPECT_GE(took, 2s);
  EXPECT_FALSE(fs::exists(save));
  // A single hit shows that the download is not tried again after the deadline.
  EXPECT_EQ(server.hits("/trickle"), 1);
}

TEST(DownloadDeadlineText, SaysTheDeadlineInSeconds) {
  // Fractions are written without trailing zeros: 1500 ms becomes 1.5 and 2050 ms becomes 2.05,
  // while whole seconds have no decimal point.
  const std::pair<std::chrono::milliseconds, std::string> cases[] = {
      {120s, "下载超时：120 秒内未完成，已中止"},
      {1500ms, "下载超时：1.5 秒内未完成，已中止"},
      {2050ms, "下载超时：2.05 秒内未完成，已中止"},
      {250ms, "下载超时：0.25 秒内未完成，已中止"},
  };
  for (const auto& [deadline, text] : cases) EXPECT_EQ(system::deadline_text(deadline), text);
}

TEST_F(AgentFilesTest, PathsOutsideTheAllowedFoldersAreRefusedBeforeAnythingHappens) {
  draw_image(served / "small.png", {"-size", "64x48", "gradient:red-blue"});
  // The link lies inside workdir but leads outside, so a check of the path's text alone would let
  // it pass.
  fs::create_symlink(outside, workdir / "link-out");
  // The folder's name begins with that of workdir, so a plain prefix comparison would wrongly
  // accept it; the check has to compare whole path parts.
  fs::create_directories(root / "data" / "Tolvane" / "workdir-evil");
  const std::string paths[] = {
      (outside / "a.png").string(),
      workdir.string() + "/../escape.png",
      (root / "data" / "Tolvane" / "workdir-evil" / "a.png").string(),
      (workdir / "link-out" / "a.png").string(),
      (home / ".veyra" / "containers" / "c1" / "workdirs" / "img1" / "a.png").string(),
      "relative.png",
      "",
  };
  for (const auto& path : paths) {
    // Both commands get each path, and neither may print, fetch or write before the refusal. The
    // error repeats the path exactly as it was given.
    for (auto done : {download(server.url("/files/small.png"), path), save_list("%PDF-1.4\n", path)}) {
      EXPECT_FALSE(done.answer.ok) << path;
      EXPECT_EQ(done.error(), "保存路径不在允许的目录中: " + path);
      EXPECT_EQ(done.lines, std::vector<std::string>{}) << path;
    }
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(root / "data" / "Tolvane" / "escape.png"));
  EXPECT_TRUE(fs::is_empty(root / "data" / "Tolvane" / "workdir-evil"));
  EXPECT_EQ(server.hits("/files/small.png"), 0);
}

// The page sends a list of byte values.
TEST_F(AgentFilesTest, SavesAFileThatIsNoImageUnchanged) {
  const fs::path save = uploads / "report_1700000000000_a1b2c3.pdf";
  const std::string bytes = pdf();
  // Saving replaces an existing file, unlike downloading, which takes one as its cache.
  write_file(save, "an older file");
  auto done = run("save_file_to_local", {{"fileData", tolvane_test::to_bytes(bytes)}, {"savePath", save.string()}});
  ASSERT_TRUE(done.answer.ok) << done.error();
  EXPECT_EQ(done.answer.value, save.string());
  EXPECT_EQ(read_file(save), bytes);
  const std::string size = std::to_string(bytes.size());
  EXPECT_EQ(done.lines, (std::vector<std::string>{
                            "[SaveFile] Saving to: " + save.string(),
                            "[SaveFile] Original size: " + size + " bytes, Final size: " + size + " bytes",
                            "[SaveFile] Successfully saved to: " + save.string(),
                        }));
  // Replaced through a temporary file that is gone afterwards.
  EXPECT_EQ(std::distance(fs::directory_iterator(uploads), fs::directory_iterator()), 1);
}

TEST_F(AgentFilesTest, CompressesAnImageWhateverTheCaseOfItsExtension) {
  const std::string jpeg = draw_image(root / "photo.jpg", {"-size", "1000x1000", "xc:", "+noise", "Random"});
  // At or below the budget the picture might be stored unchanged, and the test would prove nothing
  // about compressing.
  ASSERT_GT(jpeg.size(), 204'800u);
  // The upper-case extension marks it as an image; the bytes are JPEG, and the result is JPEG too,
  // whatever the name says.
  const fs::path save = workdir / ".images" / "uploaded" / "photo.PNG";

  auto done = run("save_file_to_local", {{"fileData", tolvane_test::to_bytes(jpeg)}, {"savePath", save.string()}});
  ASSERT_TRUE(done.answer.ok) << done.error();
  const std::string written = read_file(save);
  EXPECT_LE(written.size(), 204'800u);
  EXPECT_TRUE(tolvane_test::starts_as_jpeg(written));
  // The number of [CompressImage] lines is not fixed, so the first two lines are read from the
  // front and the last three from the back. With at least five lines the two groups do not
  // overlap.
  ASSERT_GE(done.lines.size(), 5u);
  EXPECT_EQ(done.lines[0], "[SaveFile] Saving to: " + save.string());
  EXPECT_EQ(done.lines[1], "[SaveFile] Detected image file, compressing...");
  EXPECT_EQ(done.lines[done.lines.size() - 3].rfind("[CompressImage] ", 0), 0u);
  EXPECT_EQ(done.lines[done.lines.size() - 2], "[SaveFile] Original size: " + std::to_string(jpeg.size()) +
                                                   " bytes, Final size: " + std::to_string(written.size()) +
                                                   " bytes");
  EXPECT_EQ(done.lines.back(), "[SaveFile] Successfully saved to: " + save.string());
}

TEST_F(AgentFilesTest, RefusesBytesThatAreNoImageUnderAnImageName) {
  const fs::path target = workdir / "fake.png";
  // Bytes that are no image are stored unchanged under a .pdf name; here the .png extension
  // demands that they decode.
  auto done = save_list("this is not a picture\n", target);
  EXPECT_FALSE(done.answer.ok);
  EXPECT_EQ(done.error(), kNotAnImage);
  EXPECT_FALSE(fs::exists(target));
}

// The list is the one form of `fileData`: Base64 text of the same bytes is a wrong type, and
// nothing is written.
TEST_F(AgentFilesTest, BadFileDataIsRefusedBeforeTheBodyRuns) {
  const std::string prefix = "invalid args `fileData` for command `save_file_to_local`: ";
  const std::string sequence = "expected a sequence of bytes";
  // 256 and -1 lie just outside the range of a byte, 0 to 255. Fractions and numeric strings are
  // not converted. A bad element is reported against u8, a wrong container against the sequence.
  const std::pair<Json, std::string> cases[] = {
      {Json::array({1, 256}), prefix + "invalid value: integer `256`, expected u8"},
      {Json::array({-1}), prefix + "invalid value: integer `-1`, expected u8"},
      {Json::array({1.5}), prefix + "invalid type: floating point `1.5`, expected u8"},
      {Json::array({"1"}), prefix + "invalid type: string \"1\", expected u8"},
      {"QUJD", prefix + "invalid type: string \"QUJD\", " + sequence},
      {"JVBERi0xLjQK", prefix + "invalid type: string \"JVBERi0xLjQK\", " + sequence},
      {Json::object({{"0", 1}}), prefix + "invalid type: a map, " + sequence},
      {nullptr, prefix + "invalid type: null, " + sequence},
  };
  const fs::path save = workdir / "bad.bin";
  for (const auto& [data, error] : cases) {
    auto done = run("save_file_to_local", {{"fileData", data}, {"savePath", save.string()}});
    EXPECT_FALSE(done.answer.ok) << data.dump();
    EXPECT_EQ(done.error(), error) << data.dump();
    EXPECT_EQ(done.lines, std::vector<std::string>{}) << data.dump();
  }
  auto missing = run("save_file_to_local", {{"savePath", save.string()}});
  EXPECT_EQ(missing.error(), prefix + "missing required key `fileData`");
  // The empty list is a valid fileData, so the refusal is about the path key: the name must be
  // savePath exactly, and save_path counts as missing.
  auto no_path = run("save_file_to_local", {{"fileData", Json::array()}, {"save_path", save.string()}});
  EXPECT_EQ(no_path.error(),
            "invalid args `savePath` for command `save_file_to_local`: missing required key `savePath`");
  EXPECT_FALSE(fs::exists(save));
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
