#pragma once
// The audio input the recorder needs, in our own terms: devices with names, a default input
// configuration, and an input stream that hands over captured buffers. PortAudio provides it in
// the application; tests provide a fake device.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::voice {

enum class SampleFormat { F32, I16, U16, Other };

struct InputConfig {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  SampleFormat format = SampleFormat::F32;
};

// "channels=2, sample_rate=48000, sample_format=f32"
std::string describe(const InputConfig& config);

// One captured buffer: interleaved frames in the stream's sample format.
using CapturedSamples =
    std::variant<std::span<const float>, std::span<const std::int16_t>, std::span<const std::uint16_t>>;

// Called on the audio system's own thread for every buffer; must not block for long.
using DataCallback = std::function<void(const CapturedSamples& samples)>;
using ErrorCallback = std::function<void(const std::string& error)>;

// Capturing while it lives; once the destructor has returned no callback runs any more.
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual Result<void> start() = 0;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // None when the device's name cannot be read.
  virtual std::optional<std::string> name() const = 0;
  virtual Result<InputConfig> default_input_config() const = 0;
  virtual Result<std::unique_ptr<InputStream>> build_input_stream(const InputConfig& config, DataCallback on_data,
                                                                  ErrorCallback on_error) = 0;
};

class AudioHost {
 public:
  virtual ~AudioHost() = default;
  // The input devices in the order the host lists them.
  virtual std::vector<std::unique_ptr<InputDevice>> input_devices() = 0;
  virtual std::unique_ptr<InputDevice> default_input_device() = 0;
};

}  // namespace tol_vane_desktop_lib::voice
