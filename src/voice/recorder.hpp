#pragma once
// Push-to-talk capture: the microphone into memory, mono, at the device's own rate.
//
// Lock order: the recorder's lock, then the samples' lock inside it. The audio callback takes only
// the samples' lock and never allocates: the buffer is reserved for the longest recording up
// front, and later frames are dropped. When the buffer is full the callback only wakes a thread of
// the recording's own, which tells the owner, who stops and recognises what was kept.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "types/result.hpp"
#include "voice/audio_input.hpp"

namespace tol_vane_desktop_lib::voice {

inline constexpr std::chrono::seconds kLongestRecording{300};

struct Capture {
  std::vector<float> samples;
  std::uint32_t sample_rate = 0;
};

// True for names of virtual and loopback inputs, which never carry the user's voice: the exclusion
// list as substrings of the lower-cased name, and PulseAudio/PipeWire "Monitor of …" sources.
bool is_excluded_input(std::string_view device_name);

class VoiceRecorder {
 public:
  // `open_host` is called by every start: the sound system is touched only while recording.
  explicit VoiceRecorder(std::function<std::unique_ptr<AudioHost>()> open_host,
                         std::chrono::seconds longest = kLongestRecording);
  ~VoiceRecorder();
  VoiceRecorder(const VoiceRecorder&) = delete;
  VoiceRecorder& operator=(const VoiceRecorder&) = delete;

  // `on_full` is called once, on a thread of the recorder's, when the recording reaches its
  // longest length before it is stopped; it must not call the recorder, whose stop waits for it.
  Result<void> start(std::function<void()> on_full = {});
  // Stops the capture and copies what it holds; the buffer itself stays until the next start.
  Result<Capture> stop();
  bool is_recording();

 private:
  // What the audio thread shares with us; held by the callback too.
  struct Shared {
    std::atomic<bool> is_recording{false};
    std::mutex mutex;
    std::condition_variable changed;  // full, or the recording ended
    std::vector<float> samples;
    std::size_t limit = 0;
    bool full = false;
    bool truncated = false;
    bool ended = false;
  };

  Result<void> start_locked(std::function<void()> on_full);
  // Ends the thread waiting for a full buffer, if one runs.
  void end_limit_watch();

  std::function<std::unique_ptr<AudioHost>()> open_host_;
  std::chrono::seconds longest_;
  std::mutex mutex_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::unique_ptr<InputStream> stream_;
  std::thread limit_watch_;
  std::uint32_t sample_rate_ = 16000;
};

// The process's one recorder, on the system's sound input; created on first use.
VoiceRecorder& voice_recorder();

}  // namespace tol_vane_desktop_lib::voice
