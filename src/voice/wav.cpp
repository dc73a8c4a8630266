/*
 * Writes recorded samples to a private WAV file. save_wav removes any old file, creates a new one,
 * writes the header and then the samples in blocks. The header carries the final sizes, so the
 * sample count must be known before the first write and nothing is patched afterwards.
 */
#include "voice/wav.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "utils/file_io.hpp"
#include "voice/samples.hpp"

namespace tol_vane_desktop_lib::voice {
namespace fs = std::filesystem;
namespace {

constexpr const char* kRecordingName = "tolvane_voice_recording.wav";
constexpr std::size_t kWriteBuffer = 8192;

// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order:
// 16000 (0x3E80) becomes 80 3E 00 00.
void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void put_u16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

fs::path recording_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && fs::path(runtime).is_absolute()) return fs::path(runtime) / kRecordingName;
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  return temp / kRecordingName;
}

std::string wav_header(std::uint32_t sample_rate, std::uint32_t sample_count) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBytesPerSample = 2;
  // The caller keeps sample_count small enough for this and the 36 added below to fit in 32 bits;
  // save_wav checks that.
  const std::uint32_t data_bytes = sample_count * kBytesPerSample;
  std::string header = "RIFF";
  // Counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // chunk's head. For 16000 samples that is 36 + 32000 = 32036.
  put_u32(header, 36 + data_bytes);
  header += "WAVEfmt ";
  put_u32(header, 16);  // size of the fmt chunk
  put_u16(header, 1);   // PCM
  put_u16(header, kChannels);
  put_u32(header, sample_rate);
  // Bytes per second, then bytes per frame: 32000 and 2 at 16000 Hz.
  put_u32(header, sample_rate * kChannels * kBytesPerSample);
  put_u16(header, kChannels * kBytesPerSample);
  put_u16(header, 16);
  header += "data";
  put_u32(header, data_bytes);
  return header;
}

Result<utils::UniqueFd> create_private_file(const fs::path& path) {
  // O_EXCL makes the call fail if the name is already taken, so the file written is one created
  // here.
  utils::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return err(utils::os_error_text(errno));
  // The umask can only take bits away; make sure nobody else gets any.
  if (::fchmod(fd.get(), 0600) != 0) return err(utils::os_error_text(errno));
  return fd;
}

Result<void> save_wav(const fs::path& path, std::span<const float> samples, std::uint32_t sample_rate) {
  // A missing file is the normal case and no error. The removal has to come first, because
  // create_private_file refuses an existing name.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return err("Failed to create WAV file: " + utils::os_error_text(errno));
  }
  auto fd = create_private_file(path);
  if (!fd) return err("Failed to create WAV file: " + fd.error());
  // A RIFF file counts its bytes in 32 bits.
  constexpr std::size_t kMaxSamples = (std::numeric_limits<std::uint32_t>::max() - 36) / 2;
  // The most that fits is 2,147,483,629 samples; more would wrap the header's size fields.
  if (samples.size() > kMaxSamples) return err("Failed to create WAV writer: too many samples for a WAV file");
  if (auto written = utils::write_all(fd->get(), wav_header(sample_rate, static_cast<std::uint32_t>(samples.size())));
      !written) {
    return err("Failed to create WAV writer: " + written.error());
  }
  std::string buffer;
  buffer.reserve(kWriteBuffer);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(to_pcm16(samples[i]));
    buffer += static_cast<char>(value & 0xFF);
    buffer += static_cast<char>(value >> 8);
    // Each sample adds two bytes, so a block goes out after 4096 samples, and the last sample
    // sends what remains. With no samples the file holds just the header.
    if (buffer.size() >= kWriteBuffer || i + 1 == samples.size()) {
      if (auto written = utils::write_all(fd->get(), buffer); !written) {
        return err("Failed to write sample: " + written.error());
      }
      buffer.clear();
    }
  }
  // Closed by hand because some write errors show up only at close, and a destructor could not
  // report them.
  if (const int closed = fd->close(); closed != 0) return err("Failed to finalize WAV: " + utils::os_error_text(closed));
  return {};
}

}  // namespace tol_vane_desktop_lib::voice
