/*
 * Carries a recording from the recorder to recognised text, and reports on the model file.
 * Stopping takes the capture out of the recorder, then saves, recognises and deletes on a blocking
 * worker so that the event loop stays free. The two model queries only look at paths and load
 * nothing.
 */
#include "voice/commands.hpp"

#include <array>
#include <cstdio>

#include "utils/path_exists.hpp"
#include "voice/quoted.hpp"
#include "voice/say.hpp"
#include "voice/wav.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::voice {
namespace fs = std::filesystem;
namespace {

// 40000 samples at a rate of 16000 give "2.50"; a rate of 0 gives "0.00" instead of a division by
// zero.
std::string seconds_text(std::size_t samples, std::uint32_t rate) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.2f",
                rate == 0 ? 0.0 : static_cast<double>(samples) / static_cast<double>(rate));
  return text.data();
}

}  // namespace

Result<void> start_voice_recording(AppHandle& app) {
  // The callback keeps a reference to the application handle, so the handle must outlive the
  // recording.
  return voice_recorder().start([&app] { (void)app.emit(kRecordingLimitEvent, Json(kLongestRecording.count())); });
}

Task<Result<std::string>> stop_voice_recording(AppHandle& app) {
  auto capture = voice_recorder().stop();
  if (!capture) co_return err(capture.error());
  // Capturing by reference holds because the coroutine's frame, and the capture in it, stays alive
  // until the awaited work is done.
  co_return co_await app.runtime().blocking(
      [&app, &capture] { return transcribe_capture(*capture, search_roots(app), recording_path()); });
}

bool is_voice_recording() { return voice_recorder().is_recording(); }

Result<std::string> transcribe_capture(const Capture& capture, const SearchRoots& roots, const fs::path& wav) {
  // Checked before anything is written, so an empty recording leaves the file of an earlier failed
  // recognition untouched.
  if (capture.samples.empty()) return err("No audio recorded");
  say("Recorded " + std::to_string(capture.samples.size()) + " samples (" +
      seconds_text(capture.samples.size(), capture.sample_rate) + "s)");
  if (auto saved = save_wav(wav, capture.samples, capture.sample_rate); !saved) return err(saved.error());
  say("Saved WAV to: " + debug_quoted(wav.string()));
  auto text = recognize_speech(roots, wav);
  if (!text) return err(text.error());
  // A file that can't be deleted doesn't cost the user the text already recognised.
  std::error_code ignored;
  fs::remove(wav, ignored);
  return text;
}

Result<Json> voice_model_info(const SearchRoots& roots) {
  const auto models = get_models_dir(roots);
  if (!models) return err("Failed to get models directory");
  Json info = Json::object();
  info["downloadUrl"] = std::string(kModelDownloadUrl);
  // Tells only that the path exists; the content isn't checked.
  info["installed"] = utils::path_exists(*models / kModelFile);
  info["modelName"] = "SenseVoice-Small (INT8)";
  info["modelPath"] = workspace::utf8_lossy(models->string());
  info["modelSize"] = "226MB";
  return info;
}

Result<Json> get_voice_model_info(AppHandle& app) { return voice_model_info(search_roots(app)); }

// A missing model is a successful false; an error means that no models folder was found.
Result<bool> check_voice_model(AppHandle& app) {
  const auto models = get_models_dir(search_roots(app));
  if (!models) return err("Failed to get models directory");
  const fs::path model = *models / kModelFile;
  say("Checking model at: " + debug_quoted(model.string()));
  return utils::path_exists(model);
}

}  // namespace tol_vane_desktop_lib::voice
