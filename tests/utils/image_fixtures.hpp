#pragma once
// Test pictures drawn by ImageMagick's convert at run time, and what tests read back from the
// pictures our code writes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane_test {

// Runs `convert <args...> <out>` and answers the bytes it wrote; throws when convert fails.
std::string draw_image(const std::filesystem::path& out, const std::vector<std::string>& args);

// Width and height from the frame header of JPEG data; nothing when there is none.
std::optional<std::pair<int, int>> jpeg_dimensions(std::string_view bytes);

// The mean red, green and blue of an image file, each 0 to 255.
std::array<int, 3> mean_colour(const std::filesystem::path& image);

inline std::vector<std::uint8_t> to_bytes(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string to_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline bool starts_as_jpeg(std::string_view bytes) {
  return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

}  // namespace tolvane_test
