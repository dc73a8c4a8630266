/*
 * Formats an input configuration as one line of text. A format outside the three named ones reads
 * "other", which is also the starting value.
 */
#include "voice/audio_input.hpp"

namespace tol_vane_desktop_lib::voice {

std::string describe(const InputConfig& config) {
  const char* format = "other";
  switch (config.format) {
    case SampleFormat::F32: format = "f32"; break;
    case SampleFormat::I16: format = "i16"; break;
    case SampleFormat::U16: format = "u16"; break;
    case SampleFormat::Other: break;
  }
  return "channels=" + std::to_string(config.channels) + ", sample_rate=" + std::to_string(config.sample_rate) +
         ", sample_format=" + format;
}

}  // namespace tol_vane_desktop_lib::voice
