#pragma once
// The temporary recording: a mono 16-bit PCM WAV file that only its owner can read.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "types/result.hpp"
#include "utils/unique_fd.hpp"

namespace tol_vane_desktop_lib::voice {

// tolvane_voice_recording.wav in $XDG_RUNTIME_DIR (private to the user) when that is an absolute
// path, else in the temporary folder.
std::filesystem::path recording_path();

// The 44-byte RIFF header of a PCM, 1-channel, 16-bit file holding `sample_count` samples.
std::string wav_header(std::uint32_t sample_rate, std::uint32_t sample_count);

// Creates `path` as a new file of mode 0600. Fails when anything (a link included) is there:
// in a shared folder another user may have planted a link to one of ours.
Result<utils::UniqueFd> create_private_file(const std::filesystem::path& path);

// Removes whatever an earlier run left at `path` (a link is removed, not followed), then writes
// the samples through create_private_file.
Result<void> save_wav(const std::filesystem::path& path, std::span<const float> samples, std::uint32_t sample_rate);

}  // namespace tol_vane_desktop_lib::voice
