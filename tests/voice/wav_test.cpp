// The temporary recording on disk: its bytes, its place and who may read it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "temp_dir.hpp"
#include "voice/wav.hpp"

namespace tol_vane_desktop_lib::voice {
namespace {
namespace fs = std::filesystem;
using tolvane_test::read_file;
using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;
using tolvane_test::write_file;

// Values are taken as int because bytes from 0x80 up would be a narrowing error in a list of char.
// Growing the string one character at a time also keeps the zero bytes, at which a C string would
// end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// lstat describes the entry itself and does not follow a link, so a link left in place of the
// recording cannot pass as a regular file. The result holds type and permission bits together;
// callers mask with 07777 to get the permissions.
mode_t mode_of(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// Restores the umask on the way out.
struct ScopedUmask {
  explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old); }
  mode_t old;
};

TEST(WavFile, HeaderAndSamplesByteForByte) {
  TempDir dir;
  // The second sample is out of range and must be clipped to 1.0. The last shows the rounding:
  // 0.25 * 32767 is 8191.75 and is cut to 8191, which is 0x1FFF and stored low byte first.
  const std::array<float, 4> samples{0.0f, 1.5f, -1.0f, 0.25f};
  ASSERT_TRUE(save_wav(dir / "r.wav", samples, 16000));
  // The size after RIFF counts what follows it: 36 bytes of header and 4 samples of 2 bytes give
  // 44.
  const std::string expected = std::string("RIFF") + bytes({44, 0, 0, 0}) + "WAVEfmt " + bytes({16, 0, 0, 0}) +
                               bytes({1, 0, 1, 0}) +            // PCM, one channel
                               bytes({0x80, 0x3E, 0, 0}) +      // 16000 Hz
                               bytes({0x00, 0x7D, 0, 0}) +      // 32000 bytes a second
                               bytes({2, 0, 16, 0}) + "data" + bytes({8, 0, 0, 0}) +
                               bytes({0x00, 0x00, 0xFF, 0x7F, 0x01, 0x80, 0xFF, 0x1F});  // 0, 32767, -32767, 8191
  EXPECT_EQ(read_file(dir / "r.wav"), expected);
}

TEST(WavFile, LongRecordingsCrossTheWriteBuffer) {
  TempDir dir;
  std::vector<float> samples(10'000, 0.5f);
  ASSERT_TRUE(save_wav(dir / "long.wav", samples, 48000));
  const std::string file = read_file(dir / "long.wav");
  ASSERT_EQ(file.size(), 44u + 20'000u);
  // Offset 40 holds the length of the sample data: 10,000 samples of 2 bytes are 20,000, or
  // 0x4E20, low byte first.
  EXPECT_EQ(file.substr(40, 4), bytes({0x20, 0x4E, 0, 0}));
  // The last sample shows that the tail of the buffer reached the file; 0.5 * 32767 is 16383.5,
  // cut to 16383.
  EXPECT_EQ(file.substr(file.size() - 2), bytes({0xFF, 0x3F}));  // 16383
}

TEST(WavFile, OnlyTheOwnerMayReadItWhateverTheUmask) {
  TempDir dir;
  // A umask of 0 removes no permission bits, so the 0600 below has to come from save_wav itself.
  ScopedUmask open_umask(0);
  const std::array<float, 1> samples{0.1f};
  ASSERT_TRUE(save_wav(dir / "r.wav", samples, 8000));
  EXPECT_EQ(mode_of(dir / "r.wav") & 07777, 0600u);
}

TEST(WavFile, APlantedLinkIsReplacedNotFollowed) {
  TempDir dir;
  write_file(dir / "victim", "precious");
  fs::create_symlink(dir / "victim", dir / "r.wav");
  const std::array<float, 2> samples{0.1f, 0.2f};
  ASSERT_TRUE(save_wav(dir / "r.wav", samples, 8000));
  EXPECT_EQ(read_file(dir / "victim"), "precious");
  EXPECT_TRUE(S_ISREG(mode_of(dir / "r.wav")));
  EXPECT_EQ(read_file(dir / "r.wav").size(), 48u);
}

TEST(WavFile, AStaleRecordingIsOverwritten) {
  TempDir dir;
  // The old file is longer than the new one of 46 bytes, so a write without truncation would show
  // in the size.
  write_file(dir / "r.wav", std::string(1000, 'x'));
  ::chmod((dir / "r.wav").c_str(), 0644);
  const std::array<float, 1> samples{0.0f};
  ASSERT_TRUE(save_wav(dir / "r.wav", samples, 8000));
  EXPECT_EQ(read_file(dir / "r.wav").size(), 46u);
  EXPECT_EQ(mode_of(dir / "r.wav") & 07777, 0600u);
}

TEST(PrivateFile, RefusesAnythingAlreadyThere) {
  TempDir dir;
  write_file(dir / "victim", "precious");
  fs::create_symlink(dir / "victim", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  write_file(dir / "file", "old");
  // The dangling link matters most: a create that followed it would succeed and make `nowhere`.
  for (const char* name : {"link", "dangling", "file"}) {
    const auto created = create_private_file(dir / name);
    ASSERT_FALSE(created) << name;
    EXPECT_EQ(created.error(), "File exists") << name;
  }
  EXPECT_EQ(read_file(dir / "victim"), "precious");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(WavFile, AFolderInTheWayIsAnError) {
  TempDir dir;
  fs::create_directory(dir / "r.wav");
  const std::array<float, 1> samples{0.0f};
  const auto saved = save_wav(dir / "r.wav", samples, 8000);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("Failed to create WAV file: ")) << saved.error();
}

TEST(RecordingPath, InTheUsersRuntimeFolderElseTheTemporaryOne) {
  TempDir runtime;
  TempDir temp;
  // Two separate folders make it visible which variable decided the answer. A relative
  // XDG_RUNTIME_DIR counts as if it were unset.
  ScopedEnv tmpdir("TMPDIR", temp.path().string());
  const std::vector<std::pair<std::optional<std::string>, fs::path>> cases{
      {runtime.path().string(), runtime / "tolvane_voice_recording.wav"},
      {std::nullopt, temp / "tolvane_voice_recording.wav"},
      {"relative/run", temp / "tolvane_voice_recording.wav"},
  };
  for (const auto& [xdg, expected] : cases) {
    ScopedEnv set("XDG_RUNTIME_DIR", xdg);
    EXPECT_EQ(recording_path(), expected) << xdg.value_or("(unset)");
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::voice
