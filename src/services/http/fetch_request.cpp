/*
 * Drives one page fetch as a state machine between the page's calls and curl's callbacks. send
 * starts the first hop; on_head either accepts the response and answers the waiting send, or
 * records a redirect or failure that on_finished carries out. After that, on_body fills unread_
 * and read drains it, with paused_ holding back a transfer that outruns the page. At most one send
 * and one read wait at a time, and over_ tells the owner when the request can go. The members have
 * no lock, so all calls must stay on one thread.
 */
#include "services/http/fetch_request.hpp"

#include <algorithm>

#include "services/http/redirect.hpp"
#include "utils/base64.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::services::http {
namespace {

Json head_json(const ResponseHead& head, std::uint64_t rid) {
  Json headers = Json::array();
  for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
  // A URL that is not valid UTF-8 is converted from Latin-1, so the JSON answer carries valid
  // text.
  return Json{{"status", head.status},
              {"statusText", head.status_text},
              {"url", utils::is_valid_utf8(head.url) ? head.url : latin1_to_utf8(head.url)},
              {"headers", std::move(headers)},
              {"rid", rid}};
}

Json body_end() { return Json{{"data", ""}, {"done", true}}; }

}  // namespace

FetchRequest::FetchRequest(std::uint64_t rid, FetchConfig config, CURLM* multi)
    : rid_(rid), hop_(std::move(config)), multi_(multi) {}

// Calls still waiting are answered rather than left open when the request is destroyed.
FetchRequest::~FetchRequest() { cancel(); }

void FetchRequest::send(Resolver resolver) {
  if (stage_ != Stage::created) {
    resolver.reject("request " + std::to_string(rid_) + " was already sent");
    return;
  }
  stage_ = Stage::sending;
  send_waiter_.emplace(std::move(resolver));
  start_hop();
}

void FetchRequest::read(Resolver resolver) {
  if (stage_ == Stage::created || stage_ == Stage::sending) {
    resolver.reject("request " + std::to_string(rid_) + " has no response yet");
  } else if (read_waiter_) {
    resolver.reject("request " + std::to_string(rid_) + " already has a body read waiting");
  } else if (!unread_.empty()) {
    // Buffered bytes come before the end or a stored error, so the page gets everything that
    // arrived before a failure.
    resolver.resolve(take_piece());
  } else if (stage_ == Stage::received) {
    over_ = true;
    resolver.resolve(body_end());
  } else if (stage_ == Stage::failed) {
    over_ = true;
    resolver.reject(error_);
  } else {
    read_waiter_.emplace(std::move(resolver));
  }
}

void FetchRequest::cancel() {
  // Removing the handle mid-transfer makes curl close the connection instead of keeping it.
  transfer_.reset();
  over_ = true;
  // The waiter is moved out before it is answered, so the member is already empty and no call is
  // answered twice.
  if (send_waiter_) std::exchange(send_waiter_, std::nullopt)->reject(std::string(kCancelled));
  if (read_waiter_) std::exchange(read_waiter_, std::nullopt)->reject(std::string(kCancelled));
}

void FetchRequest::on_finished(CURLcode code, std::string error_text) {
  transfer_.reset();
  // A decision made in on_head outranks the curl code, because refusing the head ends that
  // transfer early and its code says nothing about the redirect.
  auto decided = std::exchange(after_head_, std::nullopt);
  if (decided && std::holds_alternative<Follow>(*decided)) {
    hop_ = std::move(std::get<Follow>(*decided).next);
    ++redirects_followed_;
    start_hop();
  } else if (decided) {
    fail(std::move(std::get<Fail>(*decided).error));
  } else if (code != CURLE_OK) {
    fail(std::move(error_text));
  } else if (stage_ == Stage::sending) {
    // A clean finish while still in sending means no head was ever accepted.
    fail("the server sent no response");
  } else {
    stage_ = Stage::received;
    // A read waits only when unread_ is empty, so the end can be sent without checking for
    // leftover bytes.
    if (read_waiter_) {
      over_ = true;
      std::exchange(read_waiter_, std::nullopt)->resolve(body_end());
    }
  }
}

void FetchRequest::start_hop() {
  auto started = Transfer::start(multi_, hop_, *this);
  if (!started) {
    fail(started.error());
    return;
  }
  transfer_ = std::move(*started);
}

// With no call waiting, over_ stays false so that the request survives until a read has collected
// error_.
void FetchRequest::fail(std::string error) {
  stage_ = Stage::failed;
  error_ = std::move(error);
  // A waiting call takes the failure; without one it waits for the next read.
  if (send_waiter_) {
    over_ = true;
    std::exchange(send_waiter_, std::nullopt)->reject(error_);
  } else if (read_waiter_) {
    over_ = true;
    std::exchange(read_waiter_, std::nullopt)->reject(error_);
  }
}

bool FetchRequest::on_head(ResponseHead head) {
  const auto location = std::find_if(head.headers.begin(), head.headers.end(), [](const auto& header) {
    return same_header_name(header.first, "Location");
  });
  if (is_redirect_status(head.status) && location != head.headers.end() && hop_.max_redirections > 0) {
    // With a limit of 10, ten redirects are followed and the eleventh fails. A limit of 0 never
    // gets here, and the redirect itself goes to the page.
    if (redirects_followed_ >= hop_.max_redirections) {
      after_head_ = Fail{"too many redirects (more than " + std::to_string(hop_.max_redirections) + ")"};
      return false;
    }
    const auto target = resolve_location(head.url.empty() ? hop_.url : head.url, location->second);
    if (!target) {
      after_head_ = Fail{scope_refusal(location->second)};
      return false;
    }
    if (auto allowed = check_fetch_url(*target); !allowed) {
      after_head_ = Fail{allowed.error()};
      return false;
    }
    // Only recorded here: starting the next hop would replace transfer_ while its own callback is
    // still running.
    after_head_ = Follow{redirected_request(hop_, head.status, *target)};
    return false;
  }
  stage_ = Stage::receiving;
  if (send_waiter_) std::exchange(send_waiter_, std::nullopt)->resolve(head_json(head, rid_));
  return true;
}

bool FetchRequest::on_body(std::string_view bytes) {
  // Refused bytes are not stored; curl keeps them and delivers them again after take_piece resumes
  // the transfer.
  if (unread_.size() >= kUnreadBodyLimit) {
    paused_ = true;
    return false;
  }
  unread_.append(bytes);
  if (read_waiter_) std::exchange(read_waiter_, std::nullopt)->resolve(take_piece());
  return true;
}

Json FetchRequest::take_piece() {
  std::string piece;
  if (unread_.size() <= kBodyPieceLimit) {
    piece.swap(unread_);
  } else {
    // With 3 MiB unread, this answer takes 1 MiB and leaves 2 MiB for later reads.
    piece = unread_.substr(0, kBodyPieceLimit);
    unread_.erase(0, kBodyPieceLimit);
  }
  Json answer{{"data", utils::base64_encode(piece)}, {"done", false}};
  // Resumed last: curl may hand the held-back bytes to on_body from inside this call.
  if (paused_ && unread_.size() < kUnreadBodyLimit && transfer_) {
    // Cleared before resume, because on_body may run inside that call and set it again; clearing
    // it afterwards would lose the new pause and stall the transfer.
    paused_ = false;
    transfer_->resume();
  }
  return answer;
}

}  // namespace tol_vane_desktop_lib::services::http
