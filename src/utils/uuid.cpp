/*
 * Builds a random UUID from 16 bytes of the kernel's random source: the bytes are drawn first,
 * then the version and variant bits are forced, then the result is written out as hexadecimal
 * digits.
 */
#include "utils/uuid.hpp"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <random>

namespace tol_vane_desktop_lib::utils {
namespace {

std::array<std::uint8_t, 16> random_bytes() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may deliver fewer bytes than asked for, so the loop continues after those already
    // filled.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled < bytes.size()) {
    // Only a kernel without getrandom gets here; the device behind random_device still serves.
    std::random_device device;
    // Rewrites the whole array, including bytes getrandom had already filled.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
  return bytes;
}

}  // namespace

std::string uuid_v4() {
  auto bytes = random_bytes();
  // Only the high four bits are replaced: 0xAB becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace tol_vane_desktop_lib::utils
