// list_directory: what it leaves out, its order, what each entry says, and its refusals.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "workspace_fixture.hpp"

namespace tolvane_test {
namespace {

// Keeps the order of the answer, so callers can check sorting with it. It expects a successful
// answer, whose value is an array of entries.
std::vector<std::string> names(const Answer& answer) {
  std::vector<std::string> out;
  for (const auto& entry : answer.value) out.push_back(entry["name"].get<std::string>());
  return out;
}

using ListDirectoryTest = WorkspaceTest;

TEST_F(ListDirectoryTest, LeavesOutHiddenAndBuildFolders) {
  const fs::path ws = linked("ws");
  for (const char* name : {".git", "node_modules", "target", "__pycache__", "src"})
    fs::create_directory(ws / name);
  write_file(ws / ".env", "x");
  // A regular file whose name differs from the build folder's in case; it must stay in the
  // listing. It comes after "src" because folders go first.
  write_file(ws / "Target", "x");
  EXPECT_EQ(names(run("list_directory", {{"dirPath", ws.string()}})),
            (std::vector<std::string>{"src", "Target"}));
}

TEST_F(ListDirectoryTest, PutsFoldersFirstThenOrdersByLowerCasedName) {
  const fs::path ws = linked("ws");
  write_file(ws / "b.txt", "");
  fs::create_directory(ws / "A");
  write_file(ws / "a.txt", "");
  fs::create_directory(ws / "B");
  // By lower-cased name alone the order would be A, a.txt, B, b.txt, so this result needs the
  // folder rule as well.
  EXPECT_EQ(names(run("list_directory", {{"dirPath", ws.string()}})),
            (std::vector<std::string>{"A", "B", "a.txt", "b.txt"}));

  // Lower-casing beyond ASCII decides: "Éb" sorts as "éb", after "éa".
  const fs::path accents = ws / "accents";
  fs::create_directory(accents);
  // In plain byte order "Éb" (C3 89) would come before "éa" (C3 A9). Lower-cased, both start with
  // C3 A9 and the second letter decides. Both still follow "e", as C3 is greater than any ASCII
  // byte.
  for (const char* name : {"Éb", "éa", "e", "ab", "a"}) write_file(accents / name, "");
  EXPECT_EQ(names(run("list_directory", {{"dirPath", accents.string()}})),
            (std::vector<std::string>{"a", "ab", "e", "éa", "Éb"}));
}

TEST_F(ListDirectoryTest, DescribesEachEntryWithoutFollowingLinks) {
  const fs::path ws = linked("ws");
  write_file(ws / "five.txt", "12345");
  fs::create_directory(ws / "sub");
  fs::create_directory_symlink(ws / "sub", ws / "to-sub");
  write_file(ws / std::string("bad\xFFname"), "");

  // A trailing separator on the listed path is not doubled.
  const auto answer = run("list_directory", {{"dirPath", ws.string() + "/"}});
  ASSERT_TRUE(answer.ok) << error_of(answer);
  ASSERT_EQ(answer.value.size(), 4u);
  // The only real folder comes first. The link counts as a non-folder, so it is sorted among the
  // files by name: bad, five, to-sub.
  const Json& sub = answer.value[0];
  EXPECT_EQ(sub["name"], "sub");
  EXPECT_TRUE(sub["is_dir"].get<bool>());
  const Json& bad = answer.value[1];
  EXPECT_EQ(bad["name"], "bad\xEF\xBF\xBDname");
  // The replacement character appears in the path too, so this path no longer spells the name on
  // disk.
  EXPECT_EQ(bad["path"], ws.string() + "/bad\xEF\xBF\xBDname");
  const Json& five = answer.value[2];
  EXPECT_EQ(five["path"], (ws / "five.txt").string());
  EXPECT_EQ(five["size"], 5);
  EXPECT_TRUE(
      std::regex_match(five["modified"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  std::vector<std::string> keys;
  for (const auto& item : five.items()) keys.push_back(item.key());
  // Iteration gives the keys in the order they were put in, so this pins the key order of an entry
  // and shows there are no others.
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "path", "is_dir", "size", "modified"}));
  const Json& link = answer.value[3];
  EXPECT_EQ(link["name"], "to-sub");
  EXPECT_FALSE(link["is_dir"].get<bool>());
  EXPECT_EQ(link["size"], (ws / "sub").string().size());  // the link's own size: its target's length
}

TEST_F(ListDirectoryTest, RefusesWhatIsNoFolderBeforeWhatIsOutside) {
  const fs::path ws = linked("ws");
  write_file(ws / "file.txt", "");
  fs::create_directory(home / "outside");
  struct Case {
    std::string path;
    std::string error;
  };
  // The missing path under home lies outside every workspace but still gets the "not a folder"
  // text, which shows that this check runs first. Only an existing folder gets as far as the
  // workspace refusal.
  const Case cases[] = {
      {(ws / "missing").string(), "路径不存在或不是目录: " + (ws / "missing").string()},
      {(ws / "file.txt").string(), "路径不存在或不是目录: " + (ws / "file.txt").string()},
      {(home / "missing").string(), "路径不存在或不是目录: " + (home / "missing").string()},
      {(home / "outside").string(), "该路径不在任何工作区内"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_of(run("list_directory", {{"dirPath", c.path}})), c.error) << c.path;
  // The argument key is matched exactly: the snake case spelling counts as missing, even though
  // its value is a linked folder.
  EXPECT_EQ(error_of(run("list_directory", {{"dir_path", ws.string()}})),
            "invalid args `dirPath` for command `list_directory`: missing required key `dirPath`");
}

TEST_F(ListDirectoryTest, ReadsTheListAfreshSoARemovedFolderClosesAtOnce) {
  const fs::path ws = linked("ws");
  ASSERT_TRUE(run("list_directory", {{"dirPath", ws.string()}}).ok);
  const auto folders = run("get_workspace_folders").value;
  // The folder stays on disk and only its list entry goes, so the refusal that follows must come
  // from reading the list again.
  ASSERT_TRUE(run("remove_workspace_folder", {{"id", folders[0]["id"]}}).ok);
  EXPECT_EQ(error_of(run("list_directory", {{"dirPath", ws.string()}})), "该路径不在任何工作区内");
}

}  // namespace
}  // namespace tolvane_test
