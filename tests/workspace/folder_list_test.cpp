// The workspace folder list: its file's exact bytes, a lenient load, and the four folder commands.
#include "workspace/folder_list.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <regex>
#include <thread>
#include <vector>

#include "fifo.hpp"
#include "workspace_fixture.hpp"

namespace tolvane_test {
namespace {

using tol_vane_desktop_lib::workspace::format_added_at;

// An entry as the file holds it: the four keys of the answer, then where the folder was linked.
std::string folder_text(const Json& folder) {
  // `canonical` follows every link and throws when the path is gone, so the folder must still be
  // on disk here. The answer's `path` stays as it was given, while the file's `resolved_path` must
  // be the real one.
  const fs::path real = fs::canonical(folder["path"].get<std::string>());
  struct stat info {};
  EXPECT_EQ(::stat(real.c_str(), &info), 0);
  // The text is spelled out by hand so that indentation, key order and number form are all pinned.
  // Nothing is escaped, so it fits only paths and names that JSON would write unchanged.
  return "    {\n"
         "      \"id\": \"" +
         folder["id"].get<std::string>() +
         "\",\n"
         "      \"path\": \"" +
         folder["path"].get<std::string>() +
         "\",\n"
         "      \"name\": \"" +
         folder["name"].get<std::string>() +
         "\",\n"
         "      \"added_at\": \"" +
         folder["added_at"].get<std::string>() +
         "\",\n"
         "      \"resolved_path\": \"" +
         real.string() +
         "\",\n"
         "      \"device\": " +
         std::to_string(info.st_dev) +
         ",\n"
         "      \"inode\": " +
         std::to_string(info.st_ino) +
         "\n"
         "    }";
}

// Looks one level deep, and the order is whatever the file system gives, so compare the result by
// membership and not by position.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

using FolderListTest = WorkspaceTest;

TEST_F(FolderListTest, WritesTheFileInItsFixedFormAndAnswersInItsKeyOrder) {
  fs::create_directories(home / "a");
  fs::create_directories(home / "b");
  const auto first = run("add_workspace_folder", {{"path", (home / "a").string()}, {"name", "a"}});
  const auto second = run("add_workspace_folder", {{"path", (home / "b").string()}, {"name", "笔记"}});
  ASSERT_TRUE(first.ok && second.ok) << error_of(first) << error_of(second);

  // The entries stand in the order they were added, the non-ASCII name is written as plain UTF-8,
  // and no newline follows the last brace.
  EXPECT_EQ(read_file(config_path()), "{\n  \"folders\": [\n" + folder_text(first.value) + ",\n" +
                                          folder_text(second.value) + "\n  ]\n}");
  const std::string dumped = first.value.dump();
  // `regex_match` must cover the whole text, so a fifth key such as `resolved_path` leaking into
  // the answer would fail here. The id has the form of a version 4 UUID: the third group starts
  // with 4, the fourth with 8, 9, a or b. The fraction has three, six or nine digits, or is
  // absent.
  EXPECT_TRUE(std::regex_match(
      dumped,
      std::regex(
          R"(\{"id":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}","path":"[^"]+","name":"a","added_at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?[+-]\d\d:\d\d"\})")))
      << dumped;
  EXPECT_NE(first.value["id"], second.value["id"]);
  EXPECT_EQ(run("get_workspace_folders").value, Json::array({first.value, second.value}));

  ASSERT_TRUE(run("remove_workspace_folder", {{"id", first.value["id"]}}).ok);
  ASSERT_TRUE(run("remove_workspace_folder", {{"id", second.value["id"]}}).ok);
  // Removing the last entry keeps the file, with the empty array closed up on one line.
  EXPECT_EQ(read_file(config_path()), "{\n  \"folders\": []\n}");
  // Every save went through a temporary file that was renamed away.
  for (const auto& name : names_in(home / ".tol-vane")) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

struct StampCase {
  const char* zone;
  long long nanos;  // past 2025-03-04 02:20:30 UTC
  const char* text;
};

TEST(AddedAtTest, LocalTimeWithItsOffsetAndAsFewFractionDigitsAsNeeded) {
  // POSIX zone strings count hours west of UTC as positive, so "CST-8" comes out as +08:00.
  // "NST+3:30" is behind UTC: 02:20:30 less 3:30 is 22:50:30 on the day before. The fraction grows
  // in steps of three digits: 120'000'000 ns gives .120, 100'000 ns gives .000100 and 1 ns needs
  // all nine.
  const StampCase cases[] = {
      {"CST-8", 0, "2025-03-04T10:20:30+08:00"},
      {"CST-8", 123'000'000, "2025-03-04T10:20:30.123+08:00"},
      {"CST-8", 120'000'000, "2025-03-04T10:20:30.120+08:00"},
      {"CST-8", 100'000, "2025-03-04T10:20:30.000100+08:00"},
      {"CST-8", 123'456'789, "2025-03-04T10:20:30.123456789+08:00"},
      {"UTC0", 1, "2025-03-04T02:20:30.000000001+00:00"},
      {"NST+3:30", 0, "2025-03-03T22:50:30-03:30"},
  };
  for (const auto& c : cases) {
    // The C library reads TZ again at `tzset`, so the call must follow each change of the
    // variable. The one after the loop runs when the last `ScopedEnv` has already gone out of
    // scope.
    ScopedEnv zone("TZ", c.zone);
    ::tzset();
    // 1'741'054'830 is 2025-03-04 02:20:30 UTC in seconds. The cast goes to the clock's own tick,
    // so the nine-digit cases need a system clock that counts nanoseconds; a coarser one would cut
    // them short.
    const auto at =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'741'054'830)) +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(c.nanos));
    EXPECT_EQ(format_added_at(at), c.text) << c.zone << " " << c.nanos;
  }
  ::tzset();
}

TEST_F(FolderListTest, RefusesADuplicatePathButNotTheSameFolderWrittenOtherwise) {
  const fs::path folder = linked("ws");
  const std::string before = read_file(config_path());
  // Duplicates are found by the path text. The same text is refused and the file keeps its bytes,
  // but one added slash makes another entry for the same folder.
  EXPECT_EQ(error_of(run("add_workspace_folder", {{"path", folder.string()}, {"name", "ws"}})),
            "该文件夹已添加到工作区");
  EXPECT_EQ(read_file(config_path()), before);
  EXPECT_TRUE(run("add_workspace_folder", {{"path", folder.string() + "/"}, {"name", "ws"}}).ok);
  EXPECT_EQ(run("get_workspace_folders").value.size(), 2u);
}

TEST_F(FolderListTest, AddsOnlyFoldersFollowingLinks) {
  write_file(home / "file.txt", "x");
  fs::create_directories(home / "real");
  fs::create_directory_symlink(home / "real", home / "link");
  for (const fs::path& refused : {home / "file.txt", home / "missing"}) {
    EXPECT_EQ(error_of(run("add_workspace_folder", {{"path", refused.string()}, {"name", "x"}})),
              "路径不存在或不是文件夹: " + refused.string());
  }
  // The part before the NUL names a real folder. A check that handed the path on as a C string
  // would stop there and accept it, so the refusal must cover the whole string and repeat it in
  // full.
  EXPECT_EQ(error_of(run("add_workspace_folder",
                         {{"path", (home / "real").string() + std::string(1, '\0') + "x"}, {"name", "x"}})),
            "路径不存在或不是文件夹: " + (home / "real").string() + std::string(1, '\0') + "x");
  // None of the refused adds may have created the list file, so this has to come before the add
  // that succeeds.
  EXPECT_FALSE(fs::exists(config_path()));
  EXPECT_TRUE(run("add_workspace_folder", {{"path", (home / "link").string()}, {"name", "link"}}).ok);
}

TEST_F(FolderListTest, RemovesEveryEntryWithTheIdAndRefusesAnUnknownOneWithoutWriting) {
  const std::string entry = R"({"id": "same", "path": "/a", "name": "a", "added_at": "t"})";
  // Two entries share an id, which the loader accepts; a single remove must then take out both and
  // keep "other".
  write_file(config_path(), R"({"folders": [)" + entry + ", " + entry +
                                R"(, {"id": "other", "path": "/b", "name": "b", "added_at": "t"}]})");
  const std::string before = read_file(config_path());
  EXPECT_EQ(error_of(run("remove_workspace_folder", {{"id", "nope"}})), "未找到该工作区文件夹");
  EXPECT_EQ(read_file(config_path()), before);

  ASSERT_TRUE(run("remove_workspace_folder", {{"id", "same"}}).ok);
  EXPECT_EQ(run("get_workspace_folders").value.dump(),
            R"([{"id":"other","path":"/b","name":"b","added_at":"t"}])");
}

TEST_F(FolderListTest, ReadsADamagedListAsEmpty) {
  // Each text is broken in one way of its own: a missing or mistyped field, a record without its
  // `resolved_path`, a relative one, a negative device, a wrong outer shape, trailing text, a byte
  // order mark, a cut-off end. The entry with `device` and `inode` but no `resolved_path` counts
  // as damaged, while an entry with none of the three loads. The byte order mark needs an ordinary
  // literal, since raw strings keep escapes as typed.
  const char* damaged[] = {
      R"({"folders": [{"id": "1", "path": "/a", "name": "a"}]})",  // no added_at
      R"({"folders": [{"id": 1, "path": "/a", "name": "a", "added_at": "t"}]})",
      R"({"folders": ["/a"]})",
      R"({"folders": [{"id": "1", "path": "/a", "name": "a", "added_at": "t", "device": 1, "inode": 2}]})",
      R"({"folders": [{"id": "1", "path": "/a", "name": "a", "added_at": "t", "resolved_path": "a", "device": 1, "inode": 2}]})",
      R"({"folders": [{"id": "1", "path": "/a", "name": "a", "added_at": "t", "resolved_path": "/a", "device": -1, "inode": 2}]})",
      R"({"folders": {}})",
      R"({"folder": []})",
      R"([{"folders": []}])",
      R"({"folders": []} x)",
      "\xEF\xBB\xBF{\"folders\": []}",
      "{\"folders\": [",
      "",
  };
  for (const char* text : damaged) {
    write_file(config_path(), text);
    // The capture is opened and closed within each round, because GoogleTest allows only one at a
    // time. `run` waits for the answer before the captured text is taken.
    testing::internal::CaptureStdout();
    const auto answer = run("get_workspace_folders");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer.value.dump(), "[]") << text;
    EXPECT_NE(out.find("[INFO] [WORKSPACE] Found 0 folders"), std::string::npos) << out;
  }
  // An add then writes the list holding only the new folder; a remove leaves the file alone.
  EXPECT_EQ(error_of(run("remove_workspace_folder", {{"id", "1"}})), "未找到该工作区文件夹");
  EXPECT_EQ(read_file(config_path()), "");
  linked("ws");
  EXPECT_EQ(run("get_workspace_folders").value.size(), 1u);
}

// Every command that checks a path reads the list first: a FIFO in its place must not hold them.
TEST_F(FolderListTest, AFifoInTheListsPlaceReadsAsAnEmptyListAtOnce) {
  // No folder has been linked in this test, so the config folder must be made by hand before the
  // FIFO can be placed in it.
  fs::create_directories(config_path().parent_path());
  const UnansweredFifo fifo(config_path());
  struct Case {
    const char* command;
    Json args;
    std::string answer;
  };
  // Answers are compared as dumped JSON, so a refusal carries its quotes and shares one field with
  // a success. Home is a real folder, which takes `list_directory` past its folder check to the
  // list; `a.txt` does not exist, yet the refusal is still about the workspace.
  const Case cases[] = {
      {"get_workspace_folders", Json::object(), "[]"},
      {"list_directory", {{"dirPath", home.path().string()}}, "\"该路径不在任何工作区内\""},
      {"read_workspace_file", {{"filePath", (home / "a.txt").string()}}, "\"该文件不在任何工作区内\""},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.command, c.args).value.dump(), c.answer) << c.command;
  EXPECT_FALSE(fifo.released());
}

TEST_F(FolderListTest, IgnoresUnknownKeysAndDropsThemAtTheNextSave) {
  // One unknown key sits beside `folders` and one inside an entry, so both levels are covered.
  write_file(
      config_path(),
      R"({"version": 2, "folders": [{"id": "1", "path": "/a", "name": "a", "added_at": "t", "color": "red"}]})");
  EXPECT_EQ(run("get_workspace_folders").value.dump(),
            R"([{"id":"1","path":"/a","name":"a","added_at":"t"}])");
  // Adding a folder rewrites the whole list, which is what drops the unknown keys; reading alone
  // is not the save meant here.
  linked("ws");
  const std::string text = read_file(config_path());
  EXPECT_EQ(text.find("color"), std::string::npos);
  EXPECT_EQ(text.find("version"), std::string::npos);
}

// A list written before folders carried where they were linked: each entry gets its record at the
// first use, by the rule that links a folder now; one that rule refuses stays without a record
// and contains nothing.
TEST_F(FolderListTest, AListWithoutRecordsKeepsLoadingAndIsRecordedAtFirstUse) {
  write_file(home / "ws" / "a.txt", "inside");
  write_file(home / "outside" / "secret.txt", "secret");
  fs::create_directories(home / "ws" / "deep");
  fs::create_directory_symlink(home / "outside", home / "ws" / "deep" / "inner_link");
  const auto entry = [](const std::string& id, const std::string& path) {
    return Json{{"id", id}, {"path", path}, {"name", id}, {"added_at", "t"}};
  };
  // Only "ws" can get a record. The others are a relative path, a link inside "ws" that leads
  // outside it, and a missing folder. The link accepted in `AddsOnlyFoldersFollowingLinks` does
  // not lie within another listed folder.
  const Json old{{"folders", Json::array({entry("ws", (home / "ws").string()), entry("relative", "ws"),
                                          entry("inner", (home / "ws/deep/inner_link").string()),
                                          entry("missing", (home / "missing").string())})}};
  write_file(config_path(), old.dump(2));

  EXPECT_EQ(run("get_workspace_folders").value, old["folders"]);
  EXPECT_EQ(run("read_workspace_file", {{"filePath", (home / "ws/a.txt").string()}}).value, Json("inside"));
  const Json stored = Json::parse(read_file(config_path()));
  ASSERT_EQ(stored["folders"].size(), 4u);
  // The expected value is canonical too, since the temporary home may itself be reached through a
  // link.
  EXPECT_EQ(stored["folders"][0]["resolved_path"], Json(fs::canonical(home / "ws").string()));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(stored["folders"][i].contains("resolved_path")) << i;
  // The records live in the file only; the answer still has the four old keys for each entry.
  EXPECT_EQ(run("get_workspace_folders").value, old["folders"]);

  // Both paths end at the same file in "outside". If the unrecorded "inner" entry counted, its
  // target would contain them both.
  for (const char* outside : {"ws/deep/inner_link/secret.txt", "outside/secret.txt"}) {
    EXPECT_EQ(error_of(run("read_workspace_file", {{"filePath", (home / outside).string()}})),
              "该文件不在任何工作区内")
        << outside;
  }
  // Recorded, the folder is held to what it was: swapped for a link, it contains nothing.
  fs::rename(home / "ws", home / "ws.real");
  // The path text is unchanged, but it now leads to "outside". Resolved afresh, `secret.txt` would
  // seem to lie within "ws"; only the stored record shows that this is another folder.
  fs::create_directory_symlink(home / "outside", home / "ws");
  EXPECT_EQ(error_of(run("read_workspace_file", {{"filePath", (home / "ws/secret.txt").string()}})),
            "该文件不在任何工作区内");
}

TEST_F(FolderListTest, ReportsAConfigFolderThatCannotBeMade) {
  // A regular file in this place makes creating the folder fail, while the folder to add is valid,
  // so the error can only come from the config side.
  write_file(home / ".tol-vane", "a file where the folder belongs");
  fs::create_directories(home / "ws");
  const std::string failure =
      error_of(run("add_workspace_folder", {{"path", (home / "ws").string()}, {"name", "ws"}}));
  EXPECT_TRUE(failure.starts_with("Failed to create config dir: ")) << failure;
}

TEST_F(FolderListTest, ConcurrentAddsAllLand) {
  constexpr int kAdds = 12;
  std::vector<Call> calls;
  for (int i = 0; i < kAdds; ++i) {
    const fs::path folder = home / ("f" + std::to_string(i));
    fs::create_directories(folder);
    // The calls are started without waiting, so the adds may overlap. Each one has to read the
    // list, append and write it back; two doing so from the same old list would lose an entry. The
    // names are all "f", as only paths must differ.
    calls.push_back(
        call(dispatcher, "add_workspace_folder", Json{{"path", folder.string()}, {"name", "f"}}.dump()));
  }
  for (auto& c : calls) EXPECT_TRUE(c.wait().ok);
  EXPECT_EQ(run("get_workspace_folders").value.size(), static_cast<std::size_t>(kAdds));
}

TEST_F(FolderListTest, PickFolderAsksWithItsTitleAndAnswersTheChoiceOrNull) {
  app.folder_choice = home / "chosen";
  EXPECT_EQ(run("pick_folder").value, Json((home / "chosen").string()));
  // 0xFF never occurs in UTF-8, so the answer holds U+FFFD (EF BF BD) in its place.
  app.folder_choice = fs::path("/tmp/bad\xFFname");
  EXPECT_EQ(run("pick_folder").value, Json("/tmp/bad\xEF\xBF\xBDname"));
  // An empty choice is a cancelled dialog, which is a success with null and not an error.
  app.folder_choice.reset();
  const auto cancelled = run("pick_folder");
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
  EXPECT_EQ(app.folder_titles, std::vector<std::string>(3, "选择工作区文件夹"));
  EXPECT_FALSE(fs::exists(config_path()));  // picking adds nothing
}

}  // namespace
}  // namespace tolvane_test
