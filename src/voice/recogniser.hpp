#pragma once
// The offline recogniser: sherpa-onnx-offline with the SenseVoice model, both placed beside the
// application at packaging time (or under the current folder in development).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app_handle.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::voice {

inline constexpr std::string_view kModelFile = "model.int8.onnx";
inline constexpr std::string_view kTokensFile = "tokens.txt";

// Where the model and the recogniser are looked for: the application's resource folder and the
// process's current folder, either of which may be unknown.
struct SearchRoots {
  std::optional<std::filesystem::path> resource;
  std::optional<std::filesystem::path> cwd;
};

SearchRoots search_roots(AppHandle& app);

// The first existing models/sensevoice folder of the candidates; prints which one was taken.
std::optional<std::filesystem::path> get_models_dir(const SearchRoots& roots);

// The first existing recogniser program of the candidates; prints which one was taken.
std::optional<std::filesystem::path> find_recogniser(const SearchRoots& roots);

// The recogniser's answer: the `text` of the first JSON line (standard output first, then
// standard error) that has one; empty when none has.
std::string extract_recognised_text(std::string_view out, std::string_view err);

// Runs the recogniser on the WAV file and waits for it, however long it takes.
Result<std::string> recognize_speech(const SearchRoots& roots, const std::filesystem::path& wav);

}  // namespace tol_vane_desktop_lib::voice
