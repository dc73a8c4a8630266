/*
 * Runs ImageMagick as a child process to draw test pictures and to measure their mean colour. Both
 * tasks share one helper, which collects the output and throws unless the program exits with 0.
 * JPEG sizes are read straight from the bytes, without ImageMagick.
 */
#include "image_fixtures.hpp"

#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "child_process.hpp"
#include "temp_dir.hpp"

namespace tolvane_test {
namespace {

// `home` stands in for the home folder, which ImageMagick looks into for its settings.
std::string run_convert(std::vector<std::string> argv, const std::filesystem::path& home) {
  argv.insert(argv.begin(), TOLVANE_CONVERT);
  ChildProcess convert(
      argv, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_CACHE_HOME", std::nullopt}});
  convert.read_until_eof(std::chrono::seconds(60));
  if (convert.wait_exit(std::chrono::seconds(60)) != 0) throw std::runtime_error("convert failed");
  return convert.output();
}

}  // namespace

std::string draw_image(const std::filesystem::path& out, const std::vector<std::string>& args) {
  std::vector<std::string> argv = args;
  argv.push_back(out.string());
  run_convert(argv, out.parent_path());
  return read_file(out);
}

std::optional<std::pair<int, int>> jpeg_dimensions(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Starts behind the two-byte start-of-image marker; from there each segment is FF, a marker byte
  // and a big-endian length.
  std::size_t i = 2;
  while (i + 9 < bytes.size()) {
    if (at(i) != 0xFF) return std::nullopt;
    const unsigned marker = at(i + 1);
    const std::size_t length = at(i + 2) * 256u + at(i + 3);
    // Start-of-frame markers C0..CF, less DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // The frame header stores the height before the width, so the two are swapped here.
      return std::pair<int, int>(at(i + 7) * 256 + at(i + 8), at(i + 5) * 256 + at(i + 6));
    }
    // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
    i += 2 + length;
  }
  return std::nullopt;
}

std::array<int, 3> mean_colour(const std::filesystem::path& image) {
  std::istringstream out(
      run_convert({image.string(), "-format",
                   "%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]", "info:"},
                  image.parent_path()));
  std::array<int, 3> rgb{-1, -1, -1};
  out >> rgb[0] >> rgb[1] >> rgb[2];
  return rgb;
}

}  // namespace tolvane_test
