#include "framework/resolver.hpp"

namespace tol_vane_desktop_lib {

Resolver& Resolver::operator=(Resolver&& other) noexcept {
  if (this != &other) {
    if (sink_) reject("command was abandoned before it answered");
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Resolver::~Resolver() {
  if (sink_) reject("command was abandoned before it answered");
}

void Resolver::answer(Result<Json> result) {
  if (result) {
    resolve(std::move(result).value());
  } else {
    reject(result.error());
  }
}

void Resolver::send(Answer answer) {
  if (!sink_) return;
  auto sink = std::exchange(sink_, nullptr);
  try {
    sink(std::move(answer));
  } catch (...) {
    // A sink that throws has nowhere to report to; the answer counts as sent.
  }
}

}  // namespace tol_vane_desktop_lib
