#include "services/http/transfer.hpp"

#include <algorithm>

namespace tol_vane_desktop_lib::services::http {
namespace {

// Methods that carry an empty body when the page gave none, so that curl sends "Content-Length: 0"
// as browsers do; a server may otherwise wait for a body or refuse the request.
bool sends_empty_body(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

Result<void> set(CURL* easy, CURLoption option, auto value) {
  if (const CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK) {
    return err(curl_easy_strerror(code));
  }
  return {};
}

Result<CurlSlist> header_list(const FetchConfig& request, bool with_body) {
  CurlSlist list;
  auto append = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)list.release();
    list.reset(grown);
    return true;
  };
  for (const auto& [name, value] : request.headers) {
    // "Name:" would tell curl to leave the header out; "Name;" sends it with an empty value.
    if (!append(value.empty() ? name + ";" : name + ": " + value)) return err("out of memory");
  }
  // curl's own additions that a browser would not send: a form content type for any body, and
  // "Expect: 100-continue" before large ones.
  if (with_body && !has_header(request.headers, "Content-Type") && !append("Content-Type:")) {
    return err("out of memory");
  }
  if (!append("Expect:")) return err("out of memory");
  return list;
}

}  // namespace

Transfer::Transfer(CURLM* multi, TransferSink& sink) : multi_(multi), sink_(sink), easy_(curl_easy_init()) {}

Result<std::unique_ptr<Transfer>> Transfer::start(CURLM* multi, const FetchConfig& request,
                                                  TransferSink& sink) {
  std::unique_ptr<Transfer> transfer(new Transfer(multi, sink));
  if (!transfer->easy_) return err("could not start an HTTP transfer");
  if (auto configured = transfer->configure(request); !configured) return err(configured.error());
  if (const CURLMcode code = curl_multi_add_handle(multi, transfer->easy_.get()); code != CURLM_OK) {
    return err(curl_multi_strerror(code));
  }
  transfer->added_ = true;
  return transfer;
}

Result<void> Transfer::configure(const FetchConfig& request) {
  CURL* easy = easy_.get();
  const bool with_body = request.body || sends_empty_body(request.method);
  auto headers = header_list(request, with_body);
  if (!headers) return err(headers.error());
  headers_ = std::move(*headers);
  body_ = request.body ? request.body : std::make_shared<const std::string>();

  const std::string protocols = "http,https";
  // Redirects are followed one hop at a time by the caller, each target checked against the scope.
  for (auto result : {
           set(easy, CURLOPT_URL, request.url.c_str()),
           set(easy, CURLOPT_PROTOCOLS_STR, protocols.c_str()),
           set(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols.c_str()),
           set(easy, CURLOPT_FOLLOWLOCATION, 0L),
           set(easy, CURLOPT_NOSIGNAL, 1L),
           set(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count())),
           set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L),
           set(easy, CURLOPT_HTTPHEADER, headers_.get()),
           set(easy, CURLOPT_ERRORBUFFER, error_.data()),
           set(easy, CURLOPT_PRIVATE, static_cast<void*>(this)),
           set(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header_line),
           set(easy, CURLOPT_HEADERDATA, static_cast<void*>(this)),
           set(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body_bytes),
           set(easy, CURLOPT_WRITEDATA, static_cast<void*>(this)),
       }) {
    if (!result) return result;
  }
  // A page that names its own encodings reads the body as the server sent it.
  if (!has_header(request.headers, "Accept-Encoding")) {
    if (auto result = set(easy, CURLOPT_ACCEPT_ENCODING, ""); !result) return result;
  }

  if (request.method == "GET") return set(easy, CURLOPT_HTTPGET, 1L);
  if (request.method == "HEAD") return set(easy, CURLOPT_NOBODY, 1L);
  if (auto result = set(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()); !result) return result;
  if (!with_body) return {};
  if (auto result = set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_->size())); !result) {
    return result;
  }
  return set(easy, CURLOPT_POSTFIELDS, body_->data());
}

Transfer::~Transfer() {
  if (added_) curl_multi_remove_handle(multi_, easy_.get());
}

Transfer& Transfer::of(CURL* easy) {
  char* self = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, &self);
  return *reinterpret_cast<Transfer*>(self);
}

std::string Transfer::error_text(CURLcode code) const {
  std::string text(error_.data());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.empty() ? curl_easy_strerror(code) : text;
}

void Transfer::resume() { curl_easy_pause(easy_.get(), CURLPAUSE_CONT); }

// Both callbacks run inside curl, where no exception may pass: one stops the transfer instead
// (any count other than `length` does), and the transfer fails with curl's write error.
size_t Transfer::on_header_line(char* data, size_t size, size_t count, void* self) noexcept {
  auto& transfer = *static_cast<Transfer*>(self);
  const size_t length = size * count;
  try {
    if (!transfer.head_.feed({data, length})) return length;
    ResponseHead& head = transfer.head_.head();
    char* url = nullptr;
    if (curl_easy_getinfo(transfer.easy_.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url != nullptr) {
      head.url = url;
    }
    return transfer.sink_.on_head(std::move(head)) ? length : 0;
  } catch (...) {
    return 0;
  }
}

size_t Transfer::on_body_bytes(char* data, size_t size, size_t count, void* self) noexcept {
  auto& transfer = *static_cast<Transfer*>(self);
  const size_t length = size * count;
  // Bytes before the final head belong to an interim answer; curl hands none, but stay safe.
  if (!transfer.head_.complete()) return length;
  try {
    return transfer.sink_.on_body({data, length}) ? length : CURL_WRITEFUNC_PAUSE;
  } catch (...) {
    return 0;
  }
}

}  // namespace tol_vane_desktop_lib::services::http
