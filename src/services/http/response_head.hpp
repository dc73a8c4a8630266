#pragma once
// The status line and header lines of the answer a fetch delivers, gathered as curl hands them over.
#include <string>
#include <string_view>

#include "services/http/fetch_config.hpp"

namespace tol_vane_desktop_lib::services::http {

struct ResponseHead {
  long status = 0;
  std::string status_text;
  Headers headers;  // in the server's order, repeated names kept
  std::string url;  // the URL that answered
};

// Header bytes are ISO-8859-1 on the wire, and a browser shows each byte as the character of that
// code; the page gets the same text, which is also always valid UTF-8 for the bridge.
std::string latin1_to_utf8(std::string_view bytes);

// curl hands over every header block of a transfer: interim 1xx answers, then the final one, then
// possibly trailers. Only the final block counts.
class HeadParser {
 public:
  // One line with its line end. True once the line has ended the final block; `head()` is then whole.
  bool feed(std::string_view line);
  bool complete() const { return complete_; }
  ResponseHead& head() { return head_; }

 private:
  void start_block(std::string_view status_line);
  void add_header(std::string_view line);

  ResponseHead head_;
  bool complete_ = false;
};

}  // namespace tol_vane_desktop_lib::services::http
