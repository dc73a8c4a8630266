// The executable's Ctrl-C path: one clean-up, later signals ignored, exit code 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "child_process.hpp"
#include "hang_limit.hpp"
#include "temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using tolvane_test::kHangLimit;

// The single-instance socket appears once the app holds its instance, which comes after it has
// installed its Ctrl-C handler.
bool socket_appears_in(const std::filesystem::path& folder, tolvane_test::ChildProcess& app) {
  // A steady clock keeps the limit right when the system time is changed during the wait.
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_socket()) return true;
    }
    // A zero wait only polls. An app that has already ended stops the loop at once, whatever its
    // exit code, rather than after the whole limit.
    if (app.wait_exit(0s)) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

long count_lines(const std::vector<std::string>& lines, const std::string& text) {
  return std::count(lines.begin(), lines.end(), text);
}

TEST(InterruptTest, FirstSignalCleansUpOnceAndExitsZero) {
  tolvane_test::TempDir home;
  // The folder must exist before the wait begins, since directory_iterator throws on a missing
  // one.
  std::filesystem::create_directories(home / "runtime");
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
  tolvane_test::ChildProcess app({TOLVANE_EXECUTABLE}, {{"HOME", home.path().string()},
                                                         {"XDG_DATA_HOME", (home / "data").string()},
                                                         {"XDG_CONFIG_HOME", (home / "config").string()},
                                                         {"XDG_CACHE_HOME", (home / "cache").string()},
                                                         {"XDG_RUNTIME_DIR", (home / "runtime").string()}});
  ASSERT_TRUE(socket_appears_in(home / "runtime", app)) << app.output();

  // Signals of this kind do not queue, so the two may merge into one. The third is sent after the
  // clean-up has announced itself, so it tests a signal that comes late.
  app.signal(SIGINT);
  app.signal(SIGINT);
  ASSERT_TRUE(app.wait_for_line("[Cleanup] Stopping all services...", kHangLimit)) << app.output();
  app.signal(SIGINT);
  // Comparing with a filled optional makes a timeout fail as well as a nonzero code.
  EXPECT_EQ(app.wait_exit(kHangLimit), std::optional<int>(0));
  // The last lines may still sit in the pipe after the exit, so they are read before any counting.
  app.read_until_eof(kHangLimit);

  const auto& lines = app.lines();
  EXPECT_EQ(count_lines(lines, "[Cleanup] Received termination signal, cleaning up..."), 1) << app.output();
  EXPECT_EQ(count_lines(lines, "[Cleanup] Stopping all services..."), 1);
  EXPECT_EQ(count_lines(lines, "[Cleanup] All services stopped"), 1);
  EXPECT_EQ(count_lines(lines, "[Cleanup] Cleanup completed"), 1);
  // Gives a line's first position, or the number of lines if it is absent. An absent later line
  // would therefore pass the order checks, and the counts above are what rule that out.
  auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
  EXPECT_LT(at("[Cleanup] Received termination signal, cleaning up..."), at("[Cleanup] Stopping all services..."));
  EXPECT_LT(at("[Cleanup] All services stopped"), at("[Cleanup] Cleanup completed"));
}

}  // namespace
