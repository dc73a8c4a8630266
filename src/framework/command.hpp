/*
 * Builds command table rows at compile time from a function's signature. `command` picks the
 * synchronous or asynchronous wrapper of `Binding`, and the wrapper decodes the arguments into a
 * tuple, calls the body with it and passes the return value through `to_result`. The templates in
 * `command_detail` take the signature apart: they find the application handle, strip references
 * from the parameters and look inside Task. A mismatch between keys and parameters, or between the
 * return type and the execution class, stops the build.
 */
#pragma once
// One application command = one typed body + one row of the command table. The row's handler
// reads the body's parameters from the page's object under the given camelCase keys, in order, runs
// the body and turns what it returns into the answer.
//
//   Result<std::vector<DirEntry>> list_directory(const std::string& dir_path);
//   command<"list_directory", ExecClass::BlockingPool, &list_directory, "dirPath">()
//
// A body may take `AppHandle&` as its first parameter; the dispatcher supplies it. Run-time bodies
// return Task<...>. A body returns a value, Result<T> or Result<void> (answered as null).
#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/app_handle.hpp"
#include "framework/args.hpp"
#include "framework/runtime.hpp"
#include "types/json.hpp"
#include "types/result.hpp"

namespace tol_vane_desktop_lib {

enum class ExecClass { MainThread, RunTime, BlockingPool };

using CommandResult = Result<Json>;
using SyncHandler = CommandResult (*)(const Json& args, AppHandle& app);
using AsyncHandler = Task<CommandResult> (*)(Json args, AppHandle& app);

// `command` sets exactly one of the two pointers, matching `exec`; the dispatcher relies on this
// and calls the pointer without a check.
struct CommandRow {
  std::string_view name;
  ExecClass exec;
  SyncHandler sync = nullptr;    // main thread and blocking pool
  AsyncHandler async = nullptr;  // run time
};

// A string usable as a template argument.
template <std::size_t N>
struct Name {
  // N counts the terminating zero, which `view` leaves out: "dirPath" has N = 8 and a view of 7
  // characters. The array is public because a type used as a template argument may have no private
  // members.
  char text[N];
  constexpr Name(const char (&source)[N]) { std::copy_n(source, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace command_detail {

template <class F>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
  using Return = R;
  using Params = std::tuple<std::decay_t<P>...>;
  // Tests the parameters as declared, before decay, so only a first parameter written exactly as
  // `AppHandle&` counts.
  static constexpr bool takes_app = [] {
    if constexpr (sizeof...(P) == 0) {
      return false;
    } else {
      return std::is_same_v<std::tuple_element_t<0, std::tuple<P...>>, AppHandle&>;
    }
  }();
};

template <class T>
struct Unwrap {
  using type = T;
};
template <class T>
struct Unwrap<Task<T>> {
  using type = T;
};

// The order of the branches matters. Json and std::string both have a `value_type` and would
// otherwise be taken for containers. Containers are converted element by element, so a vector
// holding 1 and 2 becomes [1,2].
template <class T>
Json to_answer(const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (requires { to_json(value); }) {
    return to_json(value);
  } else if constexpr (requires { typename T::value_type; } &&
                       !std::is_same_v<T, std::string>) {
    Json array = Json::array();
    for (const auto& element : value) array.push_back(to_answer(element));
    return array;
  } else {
    return Json(value);
  }
}

// More specialised than the template above, so it wins for an optional; an empty one is answered
// as null.
template <class T>
Json to_answer(const std::optional<T>& value) {
  return value ? to_answer(*value) : Json();
}

template <class R>
CommandResult to_result(R&& returned) {
  using T = std::decay_t<R>;
  // Handled apart from other results because there is no value to convert.
  if constexpr (std::is_same_v<T, Result<void>>) {
    if (!returned) return err(returned.error());
    return Json();
  } else if constexpr (requires { returned.ok(); returned.error(); }) {
    if (!returned) return err(returned.error());
    return to_answer(returned.value());
  } else {
    return to_answer(returned);
  }
}

// Drops the application handle from the parameter list when the body takes it.
template <bool TakesApp, class Params>
struct Decoded;
template <class... P>
struct Decoded<false, std::tuple<P...>> {
  using type = std::tuple<P...>;
};
// AppHandle is abstract, so a tuple could not hold one by value; `First` is only named here and
// never stored.
template <class First, class... P>
struct Decoded<true, std::tuple<First, P...>> {
  using type = std::tuple<P...>;
};

template <class Tuple, std::size_t... I>
std::optional<std::string> decode_all([[maybe_unused]] const Json& args,
                                      [[maybe_unused]] std::string_view command,
                                      [[maybe_unused]] const std::array<std::string_view, sizeof...(I)>& keys,
                                      std::optional<Tuple>& out, std::index_sequence<I...>) {
  // Each value sits in its own optional until all are read, so a parameter type needs no default
  // constructor.
  std::tuple<std::optional<std::tuple_element_t<I, Tuple>>...> values;
  std::optional<std::string> failure;
  (
      [&] {
        // The comma fold runs from left to right and this test turns the remaining steps into
        // no-ops. With two required keys missing, the error names the first.
        if (failure) return;
        auto decoded = args::read<std::tuple_element_t<I, Tuple>>(args, keys[I], command);
        if (!decoded) {
          failure = decoded.error();
        } else {
          std::get<I>(values).emplace(std::move(decoded).value());
        }
      }(),
      ...);
  // Built only without a failure, since an optional skipped above is empty and must not be
  // dereferenced.
  if (!failure) out.emplace(std::move(*std::get<I>(values))...);
  return failure;
}

template <auto Body, Name CommandName, Name... Keys>
struct Binding {
  using Sig = Signature<decltype(Body)>;
  using Params = typename Decoded<Sig::takes_app, typename Sig::Params>::type;
  // The application handle is already dropped from `Params`, so it needs no key.
  static_assert(std::tuple_size_v<Params> == sizeof...(Keys),
                "each parameter of a command body needs its argument key");

  static Result<Params> decode(const Json& args) {
    std::optional<Params> params;
    constexpr std::array<std::string_view, sizeof...(Keys)> keys{Keys.view()...};
    if (auto failure = decode_all<Params>(args, CommandName.view(), keys, params,
                                           std::make_index_sequence<sizeof...(Keys)>())) {
      return err(std::move(*failure));
    }
    return std::move(*params);
  }

  // Hands the tuple's elements to the body as lvalues, so its reference parameters point into
  // `params`, which has to outlive the call and, for a Task, the awaiting of it.
  static decltype(auto) call(AppHandle& app, Params& params) {
    return std::apply(
        [&](auto&... values) -> decltype(auto) {
          if constexpr (Sig::takes_app) {
            return Body(app, values...);
          } else {
            (void)app;
            return Body(values...);
          }
        },
        params);
  }

  // A decoding error ends the call before the body runs. An exception derived from std::exception
  // becomes an error answer just like a returned error.
  static CommandResult run_sync(const Json& args, AppHandle& app) {
    try {
      auto params = decode(args);
      if (!params) return err(params.error());
      return to_result(call(app, *params));
    } catch (const std::exception& e) {
      return err(e.what());
    }
  }

  // Takes `args` by value because a coroutine can outlive its caller's objects. `params` lies in
  // the coroutine's frame and so stays alive while the body's task is awaited.
  static Task<CommandResult> run_async(Json args, AppHandle& app) {
    try {
      auto params = decode(args);
      if (!params) co_return err(params.error());
      co_return to_result(co_await call(app, *params));
    } catch (const std::exception& e) {
      co_return err(e.what());
    }
  }
};

}  // namespace command_detail

template <Name CommandName, ExecClass Exec, auto Body, Name... Keys>
constexpr CommandRow command() {
  using B = command_detail::Binding<Body, CommandName, Keys...>;
  using Return = typename command_detail::Signature<decltype(Body)>::Return;
  // `Unwrap` changes a Task and leaves other types as they are, so a difference means the body is
  // a coroutine. `Result<std::vector<DirEntry>>` comes back unchanged and gets a synchronous row.
  constexpr bool is_task = !std::is_same_v<typename command_detail::Unwrap<Return>::type, Return>;
  static_assert(is_task == (Exec == ExecClass::RunTime),
                "run-time bodies return Task<...>; main-thread and blocking-pool bodies return directly");
  if constexpr (is_task) {
    return CommandRow{CommandName.view(), Exec, nullptr, &B::run_async};
  } else {
    return CommandRow{CommandName.view(), Exec, &B::run_sync, nullptr};
  }
}

}  // namespace tol_vane_desktop_lib
