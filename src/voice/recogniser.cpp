/*
 * Turns a WAV file into text by running an external program. recognize_speech finds the model
 * folder and the program, checks that both model files exist, runs the program with its output
 * captured and hands that output to extract_recognised_text. Each lookup builds an ordered list of
 * candidate paths and takes the first that exists, so the order of the push_back calls is the
 * order of preference.
 */
#include "voice/recogniser.hpp"

#include <array>
#include <utility>
#include <vector>

#include "process/run.hpp"
#include "types/json.hpp"
#include "utils/path_exists.hpp"
#include "voice/quoted.hpp"
#include "voice/say.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::voice {
namespace fs = std::filesystem;
namespace {

// A path to try, and the text printed before it when it is the one taken.
struct Candidate {
  fs::path path;
  const char* line;
};

std::optional<fs::path> first_existing(const std::vector<Candidate>& candidates) {
  for (const Candidate& candidate : candidates) {
    if (utils::path_exists(candidate.path)) {
      say(candidate.line + debug_quoted(candidate.path.string()));
      return candidate.path;
    }
  }
  return std::nullopt;
}

// Returns a view into the argument, which must outlive it. With two leading spaces and the last
// visible character at index 5, the result starts at 2 and has 5 - 2 + 1 = 4 characters.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const std::size_t start = text.find_first_not_of(kSpace);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kSpace) - start + 1);
}

}  // namespace

SearchRoots search_roots(AppHandle& app) {
  SearchRoots roots;
  if (auto resource = app.resource_dir()) roots.resource = *resource;
  std::error_code ec;
  // The error_code form does not throw when the current folder cannot be read, for example because
  // it was deleted. The root then stays unset and the lookups leave out its candidates.
  fs::path cwd = fs::current_path(ec);
  if (!ec) roots.cwd = std::move(cwd);
  return roots;
}

std::optional<fs::path> get_models_dir(const SearchRoots& roots) {
  const fs::path models = fs::path("models") / "sensevoice";
  std::vector<Candidate> candidates;
  if (roots.resource) {
    candidates.push_back({*roots.resource / "_up_" / "_up_" / "_up_" / models, "Using bundled models path: "});
    candidates.push_back({*roots.resource / models, "Using production models path: "});
  }
  if (roots.cwd) {
    // Three levels up from the current folder: /a/b/c/d leads to /a/models/sensevoice.
    // fs::canonical fails when the folder does not exist, and the unresolved path then stands in,
    // to be passed over by first_existing.
    fs::path dev = *roots.cwd / ".." / ".." / ".." / models;
    std::error_code ec;
    fs::path canonical = fs::canonical(dev, ec);
    candidates.push_back({ec ? dev : canonical, "Using dev models path: "});
    candidates.push_back({*roots.cwd / models, "Using root models path: "});
  }
  return first_existing(candidates);
}

std::optional<fs::path> find_recogniser(const SearchRoots& roots) {
  std::vector<Candidate> candidates;
  // Gives up to four candidates: both program names under the resource folder, then both under the
  // current folder, with the universal2 name first each time.
  for (const auto& [root, line] : {std::pair{roots.resource, "Using production sherpa-onnx path: "},
                                   std::pair{roots.cwd, "Using dev sherpa-onnx path: "}}) {
    if (!root) continue;
    const fs::path folder = *root / "binaries" / "sherpa-onnx";
    candidates.push_back({folder / "sherpa-onnx-offline-universal2", line});
    candidates.push_back({folder / "sherpa-onnx-offline", line});
  }
  return first_existing(candidates);
}

std::string extract_recognised_text(std::string_view out, std::string_view err) {
  // The views below point into this string, so it has to live until the function returns.
  const std::string both = std::string(out) + std::string(err);
  std::string_view rest = both;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, end));
    // Moves on before any continue below, so a skipped line cannot be read again. A last line
    // without a newline is taken whole and leaves nothing to read.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // A cheap test that keeps ordinary log lines away from the JSON parser.
    if (line.empty() || line.front() != '{' || line.find("\"text\"") == std::string_view::npos) continue;
    say("Found JSON line: " + std::string(line));
    // The false turns exceptions off, so a malformed line comes back as a discarded value and the
    // search goes on. A line such as {"text": 5} parses but is passed over too, since its text is
    // not a string.
    const Json parsed = Json::parse(line, nullptr, false);
    if (parsed.is_discarded()) {
      say("Failed to parse JSON");
      continue;
    }
    const auto text = parsed.find("text");
    if (text != parsed.end() && text->is_string()) {
      say("Extracted text: " + text->get<std::string>());
      return text->get<std::string>();
    }
  }
  return {};
}

Result<std::string> recognize_speech(const SearchRoots& roots, const fs::path& wav) {
  const auto models = get_models_dir(roots);
  if (!models) return err("Failed to get models directory");
  const auto program = find_recogniser(roots);
  if (!program) {
    say("sherpa-onnx executable not found (this is expected on platforms without bundled voice models)");
    return err("sherpa-onnx executable not found");
  }
  const fs::path model = *models / kModelFile;
  if (!utils::path_exists(model)) return err("Voice model not found at: " + debug_quoted(model.string()));
  const fs::path tokens = *models / kTokensFile;
  if (!utils::path_exists(tokens)) return err("Tokens file not found at: " + debug_quoted(tokens.string()));

  const std::vector<std::string> args{"--sense-voice-model=" + workspace::utf8_lossy(model.string()),
                                      "--tokens=" + workspace::utf8_lossy(tokens.string()), "--num-threads=4",
                                      "--sense-voice-use-itn=true", workspace::utf8_lossy(wav.string())};
  say("Running sherpa-onnx: " + debug_quoted(program->string()));
  say("Args: " + debug_list(args));
  auto ran = process::run_capture({.program = program->string(), .args = args, .working_dir = {}, .env = {}});
  if (!ran) return err("Failed to run sherpa-onnx: " + ran.error());

  const std::string out = workspace::utf8_lossy(ran->out);
  const std::string error_text = workspace::utf8_lossy(ran->err);
  // Output is searched for text only after exit code 0; otherwise standard error becomes the
  // message the caller gets.
  if (ran->status.code != 0) {
    say("sherpa-onnx failed, stderr: " + error_text);
    return err("Speech recognition failed: " + error_text);
  }
  say("sherpa-onnx stdout: " + out);
  say("sherpa-onnx stderr: " + error_text);
  // May be empty when no line held a text. That still counts as success, so callers must expect an
  // empty string.
  std::string text = extract_recognised_text(out, error_text);
  say("Final recognized text: '" + text + "'");
  return text;
}

}  // namespace tol_vane_desktop_lib::voice
