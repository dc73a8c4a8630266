/*
 * Runs one blocking GET with libcurl and sorts the outcome into a full answer, an answer with a
 * body error, or a plain failure. http_get keeps an Exchange on its stack, and during
 * curl_easy_perform the callbacks on_header, on_body and on_progress fill it in. They note there
 * why they stopped a transfer, and http_get reads those marks afterwards to choose the error. Each
 * call has its own handle and Exchange; the one-time curl set-up is shared.
 */
#include "system/http_get.hpp"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>
#include <string_view>

#include "manifest/identity.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::system {
namespace {

struct EasyFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// curl's result code says only that a callback stopped the transfer; past_deadline and too_big
// keep which limit it was.
struct Exchange {
  HttpAnswer answer;
  std::size_t max_body = 0;
  std::chrono::steady_clock::time_point deadline;
  bool past_deadline = false;
  bool head_done = false;  // the blank line after the latest status line has arrived
  bool too_big = false;
};

// Every answer of a redirect chain starts with its status line; the last one is the one kept.
size_t on_header(char* data, size_t size, size_t count, void* user) noexcept {
  auto& exchange = *static_cast<Exchange*>(user);
  // curl passes one header line per call without a closing null, so the length must come from the
  // arguments.
  std::string_view line(data, size * count);
  if (line == "\r\n" || line == "\n") {
    exchange.head_done = true;
  } else if (line.starts_with("HTTP/")) {
    exchange.head_done = false;
    exchange.answer.reason.clear();
    exchange.answer.body.clear();
    const std::size_t code_at = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the first blank precedes the code and the second the reason,
    // giving "Not Found". Without a second blank the reason stays empty.
    const std::size_t reason_at = code_at == std::string_view::npos ? code_at : line.find(' ', code_at + 1);
    if (reason_at != std::string_view::npos) {
      std::string_view reason = line.substr(reason_at + 1);
      while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
      exchange.answer.reason.assign(reason);
    }
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) noexcept {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t bytes = size * count;
  // Tested before the append, so the body never grows past max_body; a body of exactly that size
  // passes.
  if (exchange.answer.body.size() + bytes > exchange.max_body) {
    exchange.too_big = true;
    return CURL_WRITEFUNC_ERROR;
  }
  exchange.answer.body.append(data, bytes);
  return bytes;
}

// curl calls this at least once a second while a transfer runs, also while it waits for bytes.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  auto& exchange = *static_cast<Exchange*>(user);
  if (std::chrono::steady_clock::now() < exchange.deadline) return 0;
  exchange.past_deadline = true;
  // A value other than zero makes curl abort the transfer.
  return 1;
}

// Threads that arrive during the first call wait until the set-up is done.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string deadline_text(std::chrono::milliseconds deadline) {
  std::string seconds = std::to_string(deadline.count() / 1000);
  if (const auto rest = deadline.count() % 1000; rest != 0) {
    // Adding 1000 keeps the leading zeros: for 1050 ms the rest is 50, "1050" without its first
    // digit is "050", and cutting the end zeros gives "1.05". As the rest is not zero, the cutting
    // stops at some digit.
    std::string fraction = std::to_string(1000 + rest).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    seconds += "." + fraction;
  }
  return "下载超时：" + seconds + " 秒内未完成，已中止";
}

Result<HttpAnswer> http_get(const std::string& url, const HttpGetLimits& limits) {
  if (utils::has_control_or_space(url)) return err("the address holds a control character or a blank");
  init_curl_once();
  std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
  if (!easy) return err("cannot create an HTTP client");
  CURL* handle = easy.get();
  Exchange exchange;
  exchange.max_body = limits.max_body;
  // Fixed once, before the request, so connecting, redirects and the body all share the same span.
  exchange.deadline = std::chrono::steady_clock::now() + limits.deadline;
  std::array<char, CURL_ERROR_SIZE> error{};
  const std::string agent = "tol-vane-desktop/" + std::string(manifest::kAppIdentity.version);

  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same two schemes as the first address.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  // With the next option this is the stall limit: a transfer below one byte a second for that long
  // is ended.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall_timeout.count()));
  // HTTP/1.1 carries the reason phrase that the error texts show; HTTP/2 has none.
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Keeps curl from using signals for its time-outs, which do not mix with transfers on several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
  // Progress calls are off by default; without this line on_progress would not run and the
  // deadline would not be kept.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &exchange);

  const CURLcode code = curl_easy_perform(handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &exchange.answer.status);
  // The deadline comes first because curl would report just an aborted callback; next curl's
  // detailed message, if it wrote one, then the general text for the code.
  const std::string failure = exchange.past_deadline ? deadline_text(limits.deadline)
                              : error[0] != '\0'     ? std::string(error.data())
                                                     : curl_easy_strerror(code);
  // Looked at before the code, since stopping for size also makes curl return an error.
  if (exchange.too_big) {
    exchange.answer.body_error = "the answer is larger than " + std::to_string(limits.max_body) + " bytes";
  } else if (code != CURLE_OK) {
    // A redirect's head followed by a failed next hop is no answer at all.
    const bool redirect = exchange.answer.status >= 300 && exchange.answer.status < 400;
    // A connection lost midway through a 200 body still returns the answer, with body_error set;
    // one lost before the head's blank line returns only the error.
    if (!exchange.head_done || redirect) return err(failure);
    exchange.answer.body_error = failure;
  }
  return std::move(exchange.answer);
}

}  // namespace tol_vane_desktop_lib::system
