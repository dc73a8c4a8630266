#pragma once
// A sound system for the recorder's tests: devices as a table, and the live stream's callback
// kept so that a test can hand it captured buffers as the audio thread would.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "voice/audio_input.hpp"

namespace tolvane_test {

namespace voice = tol_vane_desktop_lib::voice;

struct FakeDevice {
  std::optional<std::string> name = std::nullopt;
  voice::InputConfig config{48000, 1, voice::SampleFormat::F32};
  std::optional<std::string> config_error = std::nullopt;
  std::optional<std::string> build_error = std::nullopt;
  std::optional<std::string> start_error = std::nullopt;
};

class FakeAudio {
 public:
  std::vector<FakeDevice> devices;
  std::optional<FakeDevice> default_device;

  // A host over this table; what its devices do is recorded here.
  std::unique_ptr<voice::AudioHost> open();

  // Delivers one buffer to the stream that is running, if any; false when none is.
  bool feed(const voice::CapturedSamples& samples);

  std::optional<std::string> streaming_from() const;
  int hosts_opened() const;

 private:
  friend class FakeHostImpl;
  friend class FakeStreamImpl;
  mutable std::mutex mutex_;
  voice::DataCallback live_;
  std::optional<std::string> live_device_;
  int hosts_opened_ = 0;
};

}  // namespace tolvane_test
