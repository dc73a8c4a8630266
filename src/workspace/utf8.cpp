/*
 * Repairs arbitrary bytes into valid UTF-8 and lower-cases text that is already valid. utf8_lossy
 * returns valid input unchanged and otherwise walks it sequence by sequence. lower_case does not
 * check its input, so bytes of unknown origin have to be tested or repaired before they reach it.
 * It decodes each non-ASCII character, maps it through one locale handle shared by the process,
 * and encodes the result again.
 */
#include "workspace/utf8.hpp"

#include <locale.h>
#include <wctype.h>

#include "utils/text.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace {

// Kept for the life of the process; null when the locale is missing, and then only ASCII lowers.
locale_t utf8_locale() {
  // The handle is passed to each call, so the process's own locale setting stays untouched.
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  if (utils::is_valid_utf8(bytes)) return std::string(bytes);
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range (Unicode table 3-7)
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // 0xE0 followed by less than 0xA0 would be an overlong form, and 0xED followed by more than
      // 0x9F a surrogate.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // Below 0x90 the form is overlong; after 0xF4, anything above 0x8F would exceed U+10FFFF.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t good = 1;
    while (good < length && i + good < bytes.size()) {
      const std::uint8_t next = static_cast<std::uint8_t>(bytes[i + good]);
      const bool fits = good == 1 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
      if (!fits) break;
      ++good;
    }
    if (good == length) {
      out.append(bytes.substr(i, length));
    } else {
      out += kReplacement;
    }
    // Skips only the bytes that fitted. E2 82 41 gives one replacement for the first two bytes,
    // and 41 is then read afresh as "A".
    i += good;
  }
  return out;
}

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const locale_t locale = utf8_locale();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A sequence that would run past the end is copied as it stands, so the loop below never reads
    // beyond the text.
    if (locale == nullptr || i + length > text.size()) {
      out.append(text.substr(i));
      break;
    }
    // Keeps the payload bits of the lead byte: C3 84 gives 3, then 3 << 6 | 4 = 0xC4, which lowers
    // to 0xE4.
    std::uint32_t code = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3Fu);
    if (code == 0x130) {
      out += "i\xCC\x87";
    } else {
      append_utf8(out, static_cast<std::uint32_t>(::towlower_l(static_cast<wint_t>(code), locale)));
    }
    i += length;
  }
  return out;
}

}  // namespace tol_vane_desktop_lib::workspace
