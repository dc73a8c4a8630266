/*
 * Runs the page's HTTP requests on one background thread that drives a curl multi handle. A call
 * is matched to a handler by command name on the caller's thread, queued under a mutex, and run
 * later on the loop's thread, which is where requests are created, found and destroyed. Each pass
 * runs the queued jobs, lets curl move data, reports ended transfers to their sinks, and then
 * waits inside curl until a wakeup, network activity or a timeout. The id answered by `fetch` is
 * the key by which the other commands find their request.
 */
#include "services/http/http_service.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "logger/logger.hpp"
#include "services/http/curl_handles.hpp"
#include "services/http/fetch_config.hpp"
#include "services/http/fetch_request.hpp"

namespace tol_vane_desktop_lib::services::http {
namespace {

// curl wakes the loop sooner for its own timers and for each posted command; this only bounds a
// wait in which nothing at all happens.
constexpr int kIdleWaitMs = 1000;

// The sign is tested before the unsigned read, because -1 read as std::uint64_t would become
// 18446744073709551615 instead of failing. A number written as 1.0 is refused too, since JSON
// keeps it as a float.
Result<std::uint64_t> rid_of(const Json& args) {
  if (!args.is_object() || !args.contains("rid") || !args["rid"].is_number_integer() ||
      args["rid"].get<long long>() < 0) {
    return err("rid must be a request id");
  }
  return args["rid"].get<std::uint64_t>();
}

std::string unknown_rid(std::uint64_t rid) { return "unknown request id " + std::to_string(rid); }

}  // namespace

class HttpService::Loop {
 public:
  using Handler = void (Loop::*)(const Json& args, Resolver& resolver);

  // The static runs curl's global setup once per process, however many loops are made. If that or
  // the multi handle fails, multi_ stays empty, no thread starts, and `post` rejects what it is
  // given.
  Loop() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised == CURLE_OK) multi_.reset(curl_multi_init());
    if (multi_) thread_ = std::thread([this] { run(); });
  }

  // The flag is set before the wakeup, so a waiting loop wakes up to find it set. Jobs queued by
  // then still run, because `run` takes the inbox and the flag under the same lock. The join is
  // required: destroying a joinable std::thread ends the process.
  ~Loop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    if (!multi_) return;
    curl_multi_wakeup(multi_.get());
    thread_.join();
  }

  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // The command's handler, or nullptr for a command the service does not have.
  static Handler handler_for(std::string_view command) {
    static constexpr std::array<std::pair<std::string_view, Handler>, 4> kCommands{{
        {"fetch", &Loop::fetch},
        {"fetch_cancel", &Loop::fetch_cancel},
        {"fetch_read_body", &Loop::fetch_read_body},
        {"fetch_send", &Loop::fetch_send},
    }};
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const auto& entry) { return entry.first == command; });
    return found == kCommands.end() ? nullptr : found->second;
  }

  void post(Handler handler, Json args, Resolver resolver) {
    bool queued = false;
    {
      std::lock_guard lock(mutex_);
      if (!stopping_ && multi_) {
        inbox_.push_back({handler, std::move(args), std::move(resolver)});
        queued = true;
      }
    }
    // Rejecting happens after the lock is released, so nothing the resolver does can run while
    // mutex_ is held.
    if (!queued) {
      resolver.reject("HTTP transfers are not available");
      return;
    }
    // curl allows this call from another thread. If the loop is not waiting yet, its next
    // curl_multi_poll returns at once, so the job does not sit out the idle wait.
    curl_multi_wakeup(multi_.get());
  }

  void fetch(const Json& args, Resolver& resolver) {
    auto config = parse_fetch_config(args);
    if (!config) {
      resolver.reject(config.error());
      return;
    }
    const std::uint64_t rid = next_rid_++;
    // The request is stored before its id is answered, so a `fetch_send` that follows can find it.
    requests_.emplace(rid, std::make_unique<FetchRequest>(rid, std::move(*config), multi_.get()));
    resolver.resolve(rid);
  }

  void fetch_send(const Json& args, Resolver& resolver) {
    if (FetchRequest* request = find(args, resolver)) request->send(std::move(resolver));
  }

  void fetch_read_body(const Json& args, Resolver& resolver) {
    if (FetchRequest* request = find(args, resolver)) request->read(std::move(resolver));
  }

  void fetch_cancel(const Json& args, Resolver& resolver) {
    if (FetchRequest* request = find(args, resolver)) {
      // The entry stays in requests_ here; the loop erases it once the request reports that it is
      // over.
      request->cancel();
      resolver.resolve(nullptr);
    }
  }

  // Runs as a queued job, so inbox order decides what it reaches: requests from earlier `fetch`
  // jobs, not from later ones. It is absent from kCommands, so the page cannot call it by name.
  void cancel_all(const Json&, Resolver&) {
    for (auto& entry : requests_) entry.second->cancel();
  }

 private:
  struct Job {
    Handler handler;
    Json args;
    Resolver resolver;
  };

  // The request `args` names, or nullptr after answering the caller why there is none.
  FetchRequest* find(const Json& args, Resolver& resolver) {
    const auto rid = rid_of(args);
    if (!rid) {
      resolver.reject(rid.error());
      return nullptr;
    }
    const auto found = requests_.find(*rid);
    if (found == requests_.end()) {
      resolver.reject(unknown_rid(*rid));
      return nullptr;
    }
    return found->second.get();
  }

  void run() {
    for (;;) {
      std::vector<Job> jobs;
      bool stopping = false;
      {
        std::lock_guard lock(mutex_);
        // Taking the whole inbox keeps the lock short and lets handlers run without it, so posting
        // never waits for a handler.
        jobs.swap(inbox_);
        stopping = stopping_;
      }
      for (Job& job : jobs) run_job(job);
      forget_finished_requests();
      if (stopping) break;

      int running = 0;
      if (const CURLMcode code = curl_multi_perform(multi_.get(), &running); code != CURLM_OK) {
        logger::error("http", std::string("transfers stalled: ") + curl_multi_strerror(code));
      }
      finish_transfers();
      forget_finished_requests();
      if (const CURLMcode code = curl_multi_poll(multi_.get(), nullptr, 0, kIdleWaitMs, nullptr);
          code != CURLM_OK) {
        logger::error("http", std::string("waiting for transfers failed: ") + curl_multi_strerror(code));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // no busy loop while it keeps failing
      }
    }
    // Destroys the remaining requests while multi_ still exists, since a Transfer removes its easy
    // handle from it on destruction.
    requests_.clear();
  }

  // An exception leaving the thread would end the process, so it becomes the call's rejection. The
  // pending check keeps a call that was already answered from getting a second answer.
  void run_job(Job& job) {
    try {
      (this->*job.handler)(job.args, job.resolver);
    } catch (const std::exception& error) {
      if (job.resolver.pending()) job.resolver.reject(error.what());
    }
  }

  void finish_transfers() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Everything needed is read from the message first, because curl's message does not outlive
      // the removal of its easy handle, which the sink may cause.
      const CURLcode code = message->data.result;
      Transfer& transfer = Transfer::of(message->easy_handle);
      TransferSink& sink = transfer.sink();
      try {
        std::string error_text = code == CURLE_OK ? std::string() : transfer.error_text(code);
        // The sink may destroy the transfer; nothing of it is touched after.
        sink.on_finished(code, std::move(error_text));
      } catch (const std::exception& error) {
        logger::error("http", std::string("finishing a transfer failed: ") + error.what());
      }
    }
  }

  void forget_finished_requests() {
    std::erase_if(requests_, [](const auto& entry) { return entry.second->over(); });
  }

  CurlMulti multi_;
  std::mutex mutex_;
  std::vector<Job> inbox_;  // guarded by mutex_
  bool stopping_ = false;   // guarded by mutex_
  // Only the loop's thread touches these.
  std::map<std::uint64_t, std::unique_ptr<FetchRequest>> requests_;
  std::uint64_t next_rid_ = 1;
  std::thread thread_;
};

HttpService::HttpService() : loop_(std::make_unique<Loop>()) {}

HttpService::~HttpService() = default;

void HttpService::call(ServiceCall call) {
  const Loop::Handler handler = Loop::handler_for(call.command);
  if (handler == nullptr) {
    call.resolver.reject("Command plugin:http|" + call.command + " not found");
    return;
  }
  loop_->post(handler, std::move(call.args), std::move(call.resolver));
}

void HttpService::cancel_all() { loop_->post(&Loop::cancel_all, Json::object(), Resolver()); }

}  // namespace tol_vane_desktop_lib::services::http
