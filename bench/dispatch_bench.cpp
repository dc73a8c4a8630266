// Dispatch cost from name to answer, beside a direct call of the same body (the floor), in one run.
// Target: a main-thread command costs at most twice its bare body.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <string>

#include "app/commands.hpp"
#include "fake_app_handle.hpp"
#include "framework/dispatcher.hpp"
#include "support/ratio_report.hpp"
#include "temp_dir.hpp"
#include "utils/workdir.hpp"
#include "workspace/mcp.hpp"

namespace {
using namespace tol_vane_desktop_lib;

struct Fixture {
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home{"HOME", home.path().string()};
  tolvane_test::ScopedEnv set_data{"XDG_DATA_HOME", (home / "data").string()};
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void BM_MainThread_Floor(benchmark::State& state) {
  for (auto _ : state) {
    auto path = utils::get_workdir_path();
    benchmark::DoNotOptimize(path);
  }
}

void BM_MainThread_Dispatch(benchmark::State& state) {
  auto& f = fixture();
  Answer answer;
  for (auto _ : state) {
    Invocation invocation{"get_workdir_path", "{}", Resolver([&answer](Answer a) { answer = std::move(a); })};
    f.dispatcher.dispatch_command(invocation);
    benchmark::DoNotOptimize(answer);
  }
  if (!answer.ok) state.SkipWithError("get_workdir_path failed");
}

void BM_RunTime_Floor(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    std::promise<types::McpStatus> done;
    f.app.runtime().spawn([](std::promise<types::McpStatus>& out) -> Task<void> {
      out.set_value(co_await workspace::mcp::get_workspace_mcp_status());
    }(done));
    auto status = done.get_future().get();
    benchmark::DoNotOptimize(status);
  }
}

void BM_RunTime_Dispatch(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    std::promise<Answer> done;
    Invocation invocation{"get_workspace_mcp_status", "{}",
                          Resolver([&done](Answer a) { done.set_value(std::move(a)); })};
    f.dispatcher.dispatch_command(invocation);
    auto answer = done.get_future().get();
    benchmark::DoNotOptimize(answer);
  }
}

BENCHMARK(BM_MainThread_Floor);
BENCHMARK(BM_MainThread_Dispatch);
BENCHMARK(BM_RunTime_Floor);
BENCHMARK(BM_RunTime_Dispatch);

}  // namespace

int main(int argc, char** argv) {
  return tolvane_bench::run_with_ratios(argc, argv,
                                        {{"MainThread", "BM_MainThread_Dispatch", "BM_MainThread_Floor", 2.0},
                                         {"RunTime", "BM_RunTime_Dispatch", "BM_RunTime_Floor", 0}});
}
