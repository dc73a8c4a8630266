/*
 * Builds a response head from header lines fed one at a time. A status line starts a fresh head,
 * later lines add headers to it, and an empty line closes the block. A block with a status of 200
 * or more is final, and whatever is fed after it is ignored.
 */
#include "services/http/response_head.hpp"

#include "services/http/reason_phrase.hpp"

namespace tol_vane_desktop_lib::services::http {
namespace {

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      // Bytes from 0x80 up become two: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

bool HeadParser::feed(std::string_view line) {
  if (complete_) return false;  // trailers
  const std::string_view text = without_line_end(line);
  if (text.empty()) {
    // A 100 block is discarded here and the parser waits for the next one. A status line without a
    // number leaves status 0, so its block is not final either.
    complete_ = head_.status >= 200;
    if (!complete_) head_ = ResponseHead{};
    return complete_;
  }
  if (text.starts_with("HTTP/")) {
    start_block(text);
  } else {
    add_header(text);
  }
  return false;
}

// "HTTP/1.1 404 Not Found", or "HTTP/2 404" without a phrase.
void HeadParser::start_block(std::string_view status_line) {
  head_ = ResponseHead{};
  const auto space = status_line.find(' ');
  if (space == std::string_view::npos) return;
  std::string_view rest = status_line.substr(space + 1);
  long status = 0;
  std::size_t digits = 0;
  // Reads at most three digits, so the sum cannot overflow; "404 Not Found" gives 404 and leaves "
  // Not Found" for the phrase.
  while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9') {
    status = status * 10 + (rest[digits] - '0');
    ++digits;
  }
  head_.status = status;
  const std::string_view phrase = trim(rest.substr(digits));
  head_.status_text = phrase.empty() ? std::string(reason_phrase(status)) : latin1_to_utf8(phrase);
}

// Needs a non-empty line, as front() is read at once; `feed` handles empty ones before calling
// this.
void HeadParser::add_header(std::string_view line) {
  // An old-style continuation line belongs to the header before it.
  if ((line.front() == ' ' || line.front() == '\t') && !head_.headers.empty()) {
    auto& value = head_.headers.back().second;
    const std::string_view more = trim(line);
    if (!more.empty()) value += (value.empty() ? "" : " ") + latin1_to_utf8(more);
    return;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return;  // not a header; a browser ignores it too
  // Only the first colon splits the line, so a value such as "12:30" stays whole.
  head_.headers.emplace_back(latin1_to_utf8(trim(line.substr(0, colon))),
                             latin1_to_utf8(trim(line.substr(colon + 1))));
}

}  // namespace tol_vane_desktop_lib::services::http
