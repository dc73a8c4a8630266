#pragma once
// One fetch of the page, from `fetch` until its body has been read to the end or it is cancelled:
// the hops of its redirects, the waiting `fetch_send` and `fetch_read_body` calls, and the body
// received but not read yet. Lives on the service's transfer thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "framework/resolver.hpp"
#include "services/http/fetch_config.hpp"
#include "services/http/transfer.hpp"

namespace tol_vane_desktop_lib::services::http {

// Above this much unread body the transfer pauses, so a page that reads slowly (or not at all)
// holds no more than this in memory; reading resumes it.
inline constexpr std::size_t kUnreadBodyLimit = 4u << 20;
// The most one `fetch_read_body` answer carries, so that no bridge message grows too large.
inline constexpr std::size_t kBodyPieceLimit = 1u << 20;

inline constexpr std::string_view kCancelled = "request cancelled";

class FetchRequest final : public TransferSink {
 public:
  FetchRequest(std::uint64_t rid, FetchConfig config, CURLM* multi);
  ~FetchRequest() override;
  FetchRequest(const FetchRequest&) = delete;
  FetchRequest& operator=(const FetchRequest&) = delete;

  // fetch_send: answers with the head once the final answer's head has arrived.
  void send(Resolver resolver);
  // fetch_read_body: answers with the next piece of the body, or its end.
  void read(Resolver resolver);
  // Stops the transfer at once; waiting calls are answered "request cancelled".
  void cancel();

  // True once nothing more can be asked of this request: the service forgets it.
  bool over() const { return over_; }

 private:
  struct Follow {
    FetchConfig next;
  };
  struct Fail {
    std::string error;
  };

  bool on_head(ResponseHead head) override;
  bool on_body(std::string_view bytes) override;
  void on_finished(CURLcode code, std::string error_text) override;

  void start_hop();
  void fail(std::string error);
  // The next piece for a read; resumes a paused transfer once the unread body is below the limit.
  Json take_piece();

  std::uint64_t rid_;
  FetchConfig hop_;  // the request as it goes to the current URL
  CURLM* multi_;
  int redirects_followed_ = 0;
  std::unique_ptr<Transfer> transfer_;
  std::optional<std::variant<Follow, Fail>> after_head_;  // decided in a callback, done after the transfer
  std::optional<Resolver> send_waiter_;
  std::optional<Resolver> read_waiter_;
  enum class Stage { created, sending, receiving, received, failed } stage_ = Stage::created;
  std::string unread_;
  std::string error_;
  bool paused_ = false;
  bool over_ = false;
};

}  // namespace tol_vane_desktop_lib::services::http
