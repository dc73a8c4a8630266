#pragma once
// The page's voice commands: push-to-talk recording and its offline recognition.
#include <filesystem>
#include <string>

#include "framework/app_handle.hpp"
#include "framework/runtime.hpp"
#include "types/json.hpp"
#include "types/result.hpp"
#include "voice/recogniser.hpp"
#include "voice/recorder.hpp"

namespace tol_vane_desktop_lib::voice {

// Shown by the page as where the model can be had; the recogniser never downloads it.
inline constexpr std::string_view kModelDownloadUrl =
    "https://github.com/k2-fsa/sherpa-onnx/releases/download/asr-models/"
    "sherpa-onnx-sense-voice-zh-en-ja-ko-yue-int8-2025-09-09.tar.bz2";

// Sent to the page when a recording reaches its longest length; the payload is that length in
// seconds. The page then stops it, which recognises what was recorded.
inline constexpr std::string_view kRecordingLimitEvent = "voice-recording-limit-reached";

Result<void> start_voice_recording(AppHandle& app);
Task<Result<std::string>> stop_voice_recording(AppHandle& app);
bool is_voice_recording();
Result<Json> get_voice_model_info(AppHandle& app);
Result<bool> check_voice_model(AppHandle& app);

// What stop does once the capture is out of the recorder: save it to `wav`, recognise it, and
// delete the file when that worked (a failed recognition keeps it for a look). Blocking.
Result<std::string> transcribe_capture(const Capture& capture, const SearchRoots& roots,
                                       const std::filesystem::path& wav);

// The model record for the models folder found from `roots`.
Result<Json> voice_model_info(const SearchRoots& roots);

}  // namespace tol_vane_desktop_lib::voice
