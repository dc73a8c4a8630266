/*
 * Turns raw file bytes into UTF-8 by trying readings from strictest to loosest, each strict
 * decoder returning nothing on malformed input so that the lossy reading can take over. Valid
 * UTF-8 wins first, then a byte-order mark picks the decoder, and unmarked bytes go through iconv.
 * Byte-order marks are stripped last, from the decoded text. The cut flag travels down to each
 * decoder, where it turns an incomplete final character from an error into a dropped tail.
 */
#include "workspace/decode.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "utils/text.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::workspace {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The cast keeps bytes from 0x80 up positive where char is signed; the range tests and shifts
// below rely on it.
std::uint8_t byte_at(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// `bytes` without a multi-byte sequence that the end cut short (at most three bytes go).
std::string_view without_split_utf8(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const std::uint8_t byte = byte_at(bytes, bytes.size() - back);
    if ((byte & 0xC0) == 0x80) continue;
    // The lead byte tells how long its sequence should be. For a tail of E4 BD, back reaches 2 at
    // E4, whose length 3 exceeds 2, so both bytes go; a complete E4 BD A0 stays.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
  }
  return bytes;
}

std::optional<std::string> decode_utf16(std::string_view bytes, bool little_endian, bool cut) {
  if (cut) {
    bytes = bytes.substr(0, bytes.size() & ~std::size_t{1});
  } else if (bytes.size() % 2 != 0) {
    return std::nullopt;
  }
  auto unit = [&](std::size_t i) -> std::uint32_t {
    const std::uint32_t first = byte_at(bytes, i), second = byte_at(bytes, i + 1);
    return little_endian ? (second << 8 | first) : (first << 8 | second);
  };
  std::string out;
  // A single unit needs at most three UTF-8 bytes, and a surrogate pair four for its two units, so
  // this never has to grow.
  out.reserve(bytes.size() / 2 * 3);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const std::uint32_t code = unit(i);
    if (code < 0xD800 || code > 0xDFFF) {
      append_utf8(out, code);
      continue;
    }
    if (code >= 0xDC00) return std::nullopt;  // a low surrogate with no high one before it
    if (i + 2 >= bytes.size()) {
      if (cut) break;
      return std::nullopt;
    }
    const std::uint32_t low = unit(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
    // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    append_utf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
    i += 2;
  }
  return out;
}

// GBK as the WHATWG Encoding Standard reads it, which is its GB18030 decoder: glibc's GB18030
// converter, plus the one byte it lacks (0x80, the euro sign).
std::optional<std::string> decode_gbk(std::string_view bytes, bool cut) {
  const iconv_t converter = ::iconv_open("UTF-8", "GB18030");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  std::size_t used = 0;
  bool clean = true;
  while (in_left > 0) {
    char* put = out.data() + used;
    std::size_t out_left = out.size() - used;
    const std::size_t done = ::iconv(converter, &in, &in_left, &put, &out_left);
    // Kept as an offset because a resize may move the buffer. iconv advances in and in_left
    // itself, so the next round resumes after the last converted character.
    used = out.size() - out_left;
    if (done != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else if (errno == EILSEQ && static_cast<std::uint8_t>(*in) == 0x80) {
      if (out.size() - used < 3) out.resize(out.size() * 2);
      out.replace(used, 3, "\xE2\x82\xAC");
      used += 3;
      ++in;
      --in_left;
    } else {
      // EINVAL is a character that the end cut short: malformed unless the end is a cut.
      clean = errno == EINVAL && cut;
      break;
    }
  }
  ::iconv_close(converter);
  if (!clean) return std::nullopt;
  out.resize(used);
  return out;
}

void drop_byte_order_marks(std::string& text) {
  std::size_t found = text.find(kBom);
  if (found == std::string::npos) return;
  std::size_t kept = found;
  while (found != std::string::npos) {
    const std::size_t from = found + kBom.size();
    const std::size_t next = text.find(kBom, from);
    const std::size_t end = next == std::string::npos ? text.size() : next;
    // Closes the gaps in one pass; source and destination may overlap, hence memmove. With one
    // letter before, between and after two marks, kept goes 1, 2, 3.
    std::memmove(text.data() + kept, text.data() + from, end - from);
    kept += end - from;
    found = next;
  }
  text.resize(kept);
}

std::string decode_marked(std::string_view bytes, bool cut) {
  // Must come before the GBK attempt, since many UTF-8 sequences are also valid GBK and would
  // decode to the wrong characters.
  if (utils::is_valid_utf8(bytes)) return std::string(bytes);
  if (cut) {
    const std::string_view whole = without_split_utf8(bytes);
    if (whole.size() != bytes.size() && utils::is_valid_utf8(whole)) return std::string(whole);
  }
  std::optional<std::string> decoded;
  if (bytes.starts_with(kBom)) {
    // What follows a UTF-8 mark is no better UTF-8 than the whole was: the lossy reading.
  } else if (bytes.starts_with("\xFF\xFE")) {
    decoded = decode_utf16(bytes.substr(2), true, cut);
  } else if (bytes.starts_with("\xFE\xFF")) {
    decoded = decode_utf16(bytes.substr(2), false, cut);
  } else {
    decoded = decode_gbk(bytes, cut);
  }
  return decoded ? std::move(*decoded) : utf8_lossy(bytes);
}

}  // namespace

std::string decode_text(std::string_view bytes, bool cut) {
  std::string text = decode_marked(bytes, cut);
  // Runs after decoding, so marks that were UTF-16 units in the input are by now the three bytes
  // searched for.
  drop_byte_order_marks(text);
  return text;
}

}  // namespace tol_vane_desktop_lib::workspace
