#pragma once
// The one answer a page call gets. Move-only: whoever holds it answers, once. A resolver that is
// dropped without an answer (a task abandoned at shutdown) still answers with an error, so no page
// promise is left pending.
#include <functional>
#include <string>
#include <utility>

#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib {

struct Answer {
  bool ok = false;
  Json value;  // the command's value, or its error text as a JSON string
};

class Resolver {
 public:
  using Sink = std::function<void(Answer)>;

  Resolver() = default;
  explicit Resolver(Sink sink) : sink_(std::move(sink)) {}
  Resolver(Resolver&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Resolver& operator=(Resolver&& other) noexcept;
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;
  ~Resolver();

  void resolve(Json value) { send({true, std::move(value)}); }
  void reject(std::string message) { send({false, Json(std::move(message))}); }
  void answer(Result<Json> result);

  // True until the answer has been sent.
  bool pending() const { return static_cast<bool>(sink_); }

 private:
  void send(Answer answer);
  Sink sink_;
};

}  // namespace tol_vane_desktop_lib
