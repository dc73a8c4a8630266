/*
 * Finds the row for a command name, parses its argument text and sends the outcome to the
 * invocation's resolver. Main-thread commands are answered before `dispatch_command` returns; the
 * others move their text and resolver into a task and are answered from there. Text that cannot be
 * parsed is rejected without calling the handler.
 */
#include "framework/dispatcher.hpp"

#include <cstring>
#include <stdexcept>

#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib {

// Keeps pointers to the rows, so the table must outlive the dispatcher. A bad length or a repeated
// name throws during construction.
Dispatcher::Dispatcher(std::span<const CommandRow> table, AppHandle& app) : app_(app) {
  for (const auto& row : table) {
    if (row.name.size() < kShortestName || row.name.size() > kLongestName) {
      throw std::logic_error("command name out of range: " + std::string(row.name));
    }
    if (find(row.name) != nullptr) throw std::logic_error("duplicate command: " + std::string(row.name));
    by_length_[row.name.size()].push_back(&row);
  }
}

const CommandRow* Dispatcher::find(std::string_view name) const {
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  for (const CommandRow* row : by_length_[name.size()]) {
    // The names in a bucket have the same length as `name`, so the comparison stays within both.
    if (std::memcmp(row->name.data(), name.data(), name.size()) == 0) return row;
  }
  return nullptr;
}

bool Dispatcher::dispatch_command(Invocation& invocation) {
  const CommandRow* row = find(invocation.name);
  // The invocation is still untouched here, so the caller can answer it.
  if (row == nullptr) return false;
  if (row->exec == ExecClass::MainThread) {
    run_main_thread(*row, invocation);
  } else {
    spawn(*row, invocation);
  }
  return true;
}

namespace {

Result<Json> parse(std::string_view command, std::string_view args_json) {
  args::ParseFailure failure;
  auto parsed = args::parse_arguments(args_json, failure);
  if (!parsed) return err(args::invalid_args(failure.key, command, failure.reason));
  return parsed;
}

}  // namespace

void Dispatcher::run_main_thread(const CommandRow& row, Invocation& invocation) {
  auto parsed = parse(row.name, invocation.args_json);
  if (!parsed) {
    invocation.resolver.reject(parsed.error());
    return;
  }
  invocation.resolver.answer(row.sync(*parsed, app_));
}

void Dispatcher::spawn(const CommandRow& row, Invocation& invocation) {
  // The lambda captures nothing: parameters are kept in the coroutine's frame, while captures
  // would vanish with the temporary closure at the first suspension.
  app_.runtime().spawn([](const CommandRow& command, std::string args_json, Resolver resolver,
                          AppHandle& app) -> Task<void> {
    auto parsed = parse(command.name, args_json);
    if (!parsed) {
      resolver.reject(parsed.error());
      co_return;
    }
    if (command.exec == ExecClass::BlockingPool) {
      SyncHandler handler = command.sync;
      Json args = std::move(parsed).value();
      resolver.answer(
          co_await app.runtime().blocking([handler, &args, &app] { return handler(args, app); }));
    } else {
      resolver.answer(co_await command.async(std::move(parsed).value(), app));
    }
  }(row, std::move(invocation.args_json), std::move(invocation.resolver), app_));
}

std::string command_not_found(std::string_view name) {
  return "Command " + excerpt(name) + " not found";
}

}  // namespace tol_vane_desktop_lib
