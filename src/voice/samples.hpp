#pragma once
// Sample conversions of the recorder: captured buffers to mono floats, floats to 16-bit PCM.
#include <cstdint>
#include <vector>

#include "voice/audio_input.hpp"

namespace tol_vane_desktop_lib::voice {

// Appends the first channel of each interleaved frame as a float: f32 as it is, i16 as x/32768,
// u16 as (x-32768)/32768. Stops at `limit` samples in `out`; false when frames were dropped there.
bool append_first_channel(std::vector<float>& out, const CapturedSamples& interleaved, std::uint16_t channels,
                          std::size_t limit);

// x·32767, clamped to the 16-bit range and truncated toward zero; NaN is silence.
std::int16_t to_pcm16(float sample);

}  // namespace tol_vane_desktop_lib::voice
