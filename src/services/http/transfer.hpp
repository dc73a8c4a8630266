#pragma once
// One HTTP exchange on a curl easy handle inside the service's multi handle: one URL, no redirects
// followed. Lives on the service's transfer thread; destroying it stops the exchange at once.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "services/http/curl_handles.hpp"
#include "services/http/fetch_config.hpp"
#include "services/http/response_head.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib::services::http {

class TransferSink {
 public:
  virtual ~TransferSink() = default;
  // These two are called from inside curl, so they must not destroy the transfer.
  // The final answer's head. False stops the transfer (a redirect to follow, a failure).
  virtual bool on_head(ResponseHead head) = 0;
  // Body bytes. False leaves them with curl and pauses the transfer until `Transfer::resume`.
  virtual bool on_body(std::string_view bytes) = 0;

  // The transfer has ended, well or not (`error_text` says why not). Called by the service's loop
  // outside curl's callbacks; the sink is free to destroy the transfer here.
  virtual void on_finished(CURLcode code, std::string error_text) = 0;
};

class Transfer {
 public:
  static Result<std::unique_ptr<Transfer>> start(CURLM* multi, const FetchConfig& request,
                                                 TransferSink& sink);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // The transfer an easy handle of the multi handle belongs to.
  static Transfer& of(CURL* easy);

  TransferSink& sink() const { return sink_; }
  // What went wrong, in curl's most specific words.
  std::string error_text(CURLcode code) const;
  void resume();

 private:
  Transfer(CURLM* multi, TransferSink& sink);
  Result<void> configure(const FetchConfig& request);

  static size_t on_header_line(char* data, size_t size, size_t count, void* self) noexcept;
  static size_t on_body_bytes(char* data, size_t size, size_t count, void* self) noexcept;

  CURLM* multi_;
  TransferSink& sink_;
  CurlEasy easy_;
  CurlSlist headers_;
  std::shared_ptr<const std::string> body_;  // curl reads it in place
  std::array<char, CURL_ERROR_SIZE> error_{};
  HeadParser head_;
  bool added_ = false;
};

}  // namespace tol_vane_desktop_lib::services::http
