#pragma once
// Base64 with the standard alphabet and "=" padding.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tol_vane_desktop_lib::utils {

std::string base64_encode(std::span<const std::uint8_t> bytes);
inline std::string base64_encode(std::string_view bytes) {
  return base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Nothing when `text` is not padded standard Base64 (white space is not accepted either).
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace tol_vane_desktop_lib::utils
