// plugin:opener and plugin:shell|open: which links reach the handler, how, and that none is left a zombie.
#include "services/desktop/opener.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hang_limit.hpp"
#include "service_harness.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane_test::call_service;
using tolvane_test::TempDir;

// A stand-in for xdg-open: records its arguments, NUL-separated, in a file of its own per run.
struct StandIn {
  fs::path program;
  fs::path records;

  // The program name contains a space, so a launcher that split its command line at spaces could
  // not start it.
  StandIn(const TempDir& root, const std::string& name)
      : program(root / (name + " opener")), records(root / (name + "-records")) {
    // The script redirects into this folder and does not create it, so it must exist before the
    // first run.
    fs::create_directories(records);
    // $$ is the shell's process id, which gives each run its own file name. The arguments go to a
    // .part file that is then renamed, so a reader never takes a half-written record for a
    // finished one.
    tolvane_test::write_file(program,
                             "#!/bin/sh\n"
                             "out='" +
                                 records.string() +
                                 "'/$$\n"
                                 "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    // write_file leaves an ordinary file; without the execute bit the opener could not start it.
    fs::permissions(program, fs::perms::owner_all);
  }

  // Waits until `count` runs have been recorded, then gives every run's arguments.
  std::multiset<std::vector<std::string>> runs(std::size_t count) const {
    // When time runs out, whatever was found is returned, so the caller's comparison fails and
    // prints it instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::multiset<std::vector<std::string>> found;
    while (std::chrono::steady_clock::now() < deadline) {
      // Every poll starts from nothing; keeping the earlier finds would count the same record
      // again each round.
      found.clear();
      for (const auto& entry : fs::directory_iterator(records)) {
        if (entry.path().extension() == ".part") continue;
        std::vector<std::string> args;
        std::ifstream in(entry.path(), std::ios::binary);
        // Splitting at NUL keeps spaces and line breaks inside an argument. The NUL after the last
        // argument does not produce an extra empty one.
        for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
        // A multiset, because runs finish in no fixed order and two runs may have the same
        // arguments.
        found.insert(args);
      }
      // Extra runs are returned too, not cut off at count, so a comparison with the expected set
      // notices them.
      if (found.size() >= count) break;
      std::this_thread::sleep_for(10ms);
    }
    return found;
  }
};

// Children of this process that ended but were not reaped.
int zombie_children() {
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries of /proc that are not processes, and processes that vanish during the scan, have no
    // readable stat line and are skipped.
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses; read after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    // For "42 (my (x) app) Z 7 ..." the text after the last parenthesis gives state Z and parent
    // 7; it counts if 7 is this process. Both fields must be read, or the defaults would be
    // compared.
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == getpid() &&
        state == 'Z') {
      ++zombies;
    }
  }
  return zombies;
}

bool no_zombies_within(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Reaping may come a little after the child ends, so a single look could fail by chance. The
  // count is taken before the deadline check, which gives at least one look even with a limit of
  // zero.
  while (zombie_children() > 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

using Runs = std::multiset<std::vector<std::string>>;

TEST(OpenerTest, HandsAllowedLinksOverAsOneArgumentWithoutAShell) {
  TempDir root;
  StandIn handler(root, "default");
  StandIn chosen(root, "chosen");
  const OpenerService opener(handler.program.string());

  // A shell would split this at the semicolon and the pipe and run the two embedded commands. It
  // contains no literal space, which the opener refuses, because ${IFS} takes that place.
  const std::string tricky = "https://example.com/a?b=1&c=$(touch${IFS}pwned);`id`'x'|y";
  // A null or empty "with" means the default program, the same as leaving it out. The scheme is
  // matched without regard to case, but the link is handed over as written, so TEL: stays in
  // capitals.
  for (const Json& args : {Json{{"url", tricky}}, Json{{"url", "mailto:shop@example.com"}, {"with", nullptr}},
                           Json{{"url", "TEL:+8613800000000"}, {"with", ""}}}) {
    const auto answer = call_service(opener, "open_url", args);
    EXPECT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, nullptr);
  }
  const auto with =
      call_service(opener, "open_url", {{"url", "http://localhost:1420/"}, {"with", chosen.program}});
  EXPECT_TRUE(with.ok) << with.value.dump();

  // The calls answer before the programs have recorded anything, so the test waits for three
  // records and then for the one of the chosen program.
  EXPECT_EQ(handler.runs(3), (Runs{{tricky}, {"mailto:shop@example.com"}, {"TEL:+8613800000000"}}));
  EXPECT_EQ(chosen.runs(1), (Runs{{"http://localhost:1420/"}}));
  // The file that the embedded touch would have made in the working directory, had a shell seen
  // the link.
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_TRUE(no_zombies_within(tolvane_test::kHangLimit));
}

TEST(OpenerTest, RefusesLinksOutsideTheScopeAndStartsNothing) {
  TempDir root;
  StandIn handler(root, "default");
  const OpenerService opener(handler.program.string());

  // Besides other schemes and plain paths, the list has texts with a leading dash, which a program
  // could take for an option, and links holding a space or a line break.
  const std::string refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "-https://example.com", "--help",
      "https://a b.com",    "https://a.com/\nx",   "ftp://example.com",    "",
      "/usr/bin/id",        "smb://share",
  };
  for (const auto& url : refused) {
    const auto answer = call_service(opener, "open_url", {{"url", url}});
    EXPECT_FALSE(answer.ok) << url;
    EXPECT_EQ(answer.value, "Not allowed to open \"" + url +
                                "\": only mailto:, tel:, http:// and https:// links may be opened");
  }
  // The link itself is allowed here; the program name is refused because it looks like an option.
  const auto option_program =
      call_service(opener, "open_url", {{"url", "https://a.com"}, {"with", "--exec"}});
  EXPECT_EQ(option_program.value, "Not allowed to open links with \"--exec\"");
  const auto no_url = call_service(opener, "open_url", {{"with", "x"}});
  EXPECT_EQ(no_url.value, "invalid args `url` for command `open_url`: missing required key `url`");

  // One allowed link last: once its run is recorded, any refused one would have been too.
  ASSERT_TRUE(call_service(opener, "open_url", {{"url", "https://example.com"}}).ok);
  EXPECT_EQ(handler.runs(1), (Runs{{"https://example.com"}}));
}

TEST(OpenerTest, ShellOpenFollowsTheSameRule) {
  TempDir root;
  StandIn handler(root, "default");
  const OpenerService opener(handler.program.string());
  // shell_open is a separate entry point that takes its link under "path", so it is called through
  // answer_of instead of by a command name of the opener plugin.
  auto shell_open = [&](Json args) {
    return tolvane_test::answer_of([&](ServiceCall call) { opener.shell_open(std::move(call)); }, "open",
                                   args);
  };

  EXPECT_TRUE(shell_open({{"path", "https://www.xiaohongshu.com/explore"}}).ok);
  const auto file = shell_open({{"path", "/etc/passwd"}});
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(
      file.value,
      "Not allowed to open \"/etc/passwd\": only mailto:, tel:, http:// and https:// links may be opened");
  EXPECT_EQ(handler.runs(1), (Runs{{"https://www.xiaohongshu.com/explore"}}));
}

TEST(OpenerTest, RevealOpensTheFolderOfEachExistingAbsolutePath) {
  TempDir root;
  StandIn handler(root, "default");
  const OpenerService opener(handler.program.string());
  const fs::path docs = root / "文档";
  const fs::path pics = root / "pics";
  tolvane_test::write_file(docs / "a.docx", "a");
  tolvane_test::write_file(docs / "b.xlsx", "b");
  fs::create_directories(pics / "album");

  EXPECT_TRUE(call_service(opener, "reveal_item_in_dir", {{"path", (docs / "a.docx").string()}}).ok);
  EXPECT_TRUE(call_service(opener, "reveal_item_in_dir",
                           {{"paths",
                             {(docs / "a.docx").string(), (docs / "b.xlsx").string(),
                              (pics / "album").string() + "/"}}})
                  .ok);
  // Three records from four paths: the first call opens docs. The second opens docs once for its
  // two files, and pics for "album/", since the trailing slash must not turn the folder itself
  // into the one opened.
  EXPECT_EQ(handler.runs(3), (Runs{{docs.string()}, {docs.string()}, {pics.string()}}));

  // The mixed list starts with a valid file, so the whole list has to be checked before anything
  // is opened. The last case names "path" as missing, though "paths" would be accepted too.
  const struct {
    Json args;
    std::string error;
  } refused[] = {
      {{{"path", "文档/a.docx"}}, "Cannot reveal \"文档/a.docx\": not an absolute path"},
      {{{"path", (docs / "gone.txt").string()}},
       "Cannot reveal \"" + (docs / "gone.txt").string() + "\": it does not exist"},
      {{{"paths", {(docs / "a.docx").string(), "relative"}}},
       "Cannot reveal \"relative\": not an absolute path"},
      {{{"paths", Json::array()}}, "No item to reveal"},
      {Json::object(), "invalid args `path` for command `reveal_item_in_dir`: missing required key `path`"},
  };
  for (const auto& c : refused) {
    const auto answer = call_service(opener, "reveal_item_in_dir", c.args);
    EXPECT_FALSE(answer.ok) << c.args.dump();
    EXPECT_EQ(answer.value, c.error);
  }
  // runs(3) returns at once because three records already exist, so the pause gives a wrongly
  // started program time to leave a fourth.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(handler.runs(3).size(), 3u);  // the refused calls, and the mixed list above, started nothing
}

TEST(OpenerTest, AMissingProgramOrCommandAnswersWithAText) {
  const OpenerService opener("/nonexistent/xdg-open");
  // The failure to start has to come back in this answer, with the system's reason, and not be
  // lost in a child process after an early success.
  const auto answer = call_service(opener, "open_url", {{"url", "https://example.com"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value,
            "Failed to open \"https://example.com\": cannot start /nonexistent/xdg-open: "
            "No such file or directory");

  const auto unknown = call_service(opener, "open_path", {{"path", "/tmp"}});
  EXPECT_EQ(unknown.value, "Command plugin:opener|open_path not found");
  // A child that never managed to start the program must be reaped as well.
  EXPECT_TRUE(no_zombies_within(tolvane_test::kHangLimit));
}

}  // namespace
}  // namespace tol_vane_desktop_lib::services
