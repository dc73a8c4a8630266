/*
 * Converts integer and float samples to a common float scale and back to 16-bit integers.
 */
#include "voice/samples.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace tol_vane_desktop_lib::voice {
namespace {

float to_float(float x) { return x; }
float to_float(std::int16_t x) { return static_cast<float>(x) / 32768.0f; }
float to_float(std::uint16_t x) { return (static_cast<float>(x) - 32768.0f) / 32768.0f; }

}  // namespace

bool append_first_channel(std::vector<float>& out, const CapturedSamples& interleaved, std::uint16_t channels,
                          std::size_t limit) {
  // With 2 channels the loop reads samples 0, 2, 4 and so on. A count of 0 would never advance, so
  // it is treated as 1.
  const std::size_t step = channels == 0 ? 1 : channels;
  return std::visit(
      [&](auto samples) {
        for (std::size_t i = 0; i < samples.size(); i += step) {
          if (out.size() >= limit) return false;
          out.push_back(to_float(samples[i]));
        }
        return true;
      },
      interleaved);
}

std::int16_t to_pcm16(float sample) {
  // std::clamp lets NaN through, and casting NaN to an integer is undefined. Otherwise 0.5 gives
  // 16383 and -1.5 gives -32768.
  if (std::isnan(sample)) return 0;
  const float scaled = std::clamp(sample * 32767.0f, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(std::trunc(scaled));
}

}  // namespace tol_vane_desktop_lib::voice
