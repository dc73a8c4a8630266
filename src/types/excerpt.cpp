#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `rest`, or 1 for a stray byte.
std::size_t sequence_length(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length > rest.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string excerpt(std::string_view value) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < value.size(); ++characters) {
    if (characters == kExcerptCharacters) return std::string(value.substr(0, end)) + "…";
    end += sequence_length(value.substr(end));
  }
  return std::string(value);
}

}  // namespace tol_vane_desktop_lib
