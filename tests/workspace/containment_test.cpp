// The containment rule: nothing outside a linked folder is read, written, created or deleted, by
// any command, whatever links, "..", absolute paths or NULs the path holds.
#include "workspace/containment.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>
#include <variant>
#include <vector>

#include "workspace_fixture.hpp"

namespace tolvane_test {
namespace {

namespace ws = tol_vane_desktop_lib::workspace;

// Every path below `folder` with the content of each file (links listed, not followed).
std::set<std::string> snapshot(const fs::path& folder) {
  std::set<std::string> seen;
  // By default the iterator does not descend into linked folders. With `up` leading back to the
  // parent of the linked folder, following links would go round in circles.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string line = entry.path().string();
    // is_regular_file looks through a link, so links are ruled out separately; otherwise the
    // content of a file outside would be listed under the link's name.
    if (entry.is_regular_file() && !entry.is_symlink()) line += " = " + read_file(entry.path());
    seen.insert(line);
  }
  return seen;
}

// <home>/ws is linked and holds `sub/`, a link `out` to <home>/outside, a link `up` to "..", and a
// dangling link `lure` to a file that would be made outside. <home>/ws2 is a sibling, not linked.
class ContainmentTest : public WorkspaceTest {
 protected:
  // The target of `lure` is deliberately not created: a write that followed the link would make
  // made.txt in `outside`, and the snapshot there would differ.
  void SetUp() override {
    root = linked("ws");
    fs::create_directory(root / "sub");
    write_file(home / "outside" / "secret.txt", "secret");
    write_file(home / "ws2" / "x.txt", "ws2");
    fs::create_directory_symlink(home / "outside", root / "out");
    // A relative target is resolved from the folder that holds the link, so ws/up is the home
    // folder.
    fs::create_directory_symlink("..", root / "up");
    fs::create_symlink(home / "outside" / "made.txt", root / "lure");
  }

  // Joining does not normalise, so "..", doubled slashes and a trailing slash reach the command
  // just as the test wrote them.
  std::string at(const std::string& relative) const { return (home / relative).string(); }

  fs::path root;
};

// One attempt to leave the linked folder. `key` is the argument under which the command expects
// its path. The path is a std::string and not a C string because some cases carry a NUL in the
// middle.
struct Escape {
  const char* what;
  const char* command;
  const char* key;
  std::string path;  // below the home folder
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const Escape& e, std::ostream* os) { *os << e.what << ": " << e.command << " " << e.path; }

// Built by count because a std::string made from the literal "\0" would be empty. It has to stand
// above kEscapes, which uses it: globals in one file are initialised in the order of their
// definitions.
const std::string kNul(1, '\0');

// In the "link then .." cases the text and the file system disagree. Cancelling `out/..` in the
// text of ws/out/../outside/secret.txt gives ws/outside/secret.txt, which looks inside. Following
// `out` first leads to <home>/outside, its ".." is <home>, and the path ends at the secret. In the
// sibling cases a plain comparison of strings would fail, since "ws2" begins with "ws". In the NUL
// cases a system call would see just the part before the NUL, such as ws/sub.
const Escape kEscapes[] = {
    {"link then ..", "read_workspace_file", "filePath", "ws/out/../outside/secret.txt"},
    {"link then ..", "write_workspace_file", "filePath", "ws/out/../outside/new.txt"},
    {"link then ..", "create_workspace_directory", "dirPath", "ws/out/../outside/newdir"},
    {"link then ..", "delete_workspace_item", "itemPath", "ws/out/../outside/secret.txt"},
    {"link to outside", "read_workspace_file", "filePath", "ws/out/secret.txt"},
    {"link to outside", "read_workspace_file_base64", "filePath", "ws/out/secret.txt"},
    {"link to outside", "list_directory", "dirPath", "ws/out"},
    {"link to outside", "write_workspace_file", "filePath", "ws/out/new.txt"},
    {"link to outside", "create_workspace_directory", "dirPath", "ws/out/newdir"},
    {"link to outside", "delete_workspace_item", "itemPath", "ws/out/secret.txt"},
    {"relative link up", "read_workspace_file", "filePath", "ws/up/outside/secret.txt"},
    {"relative link up", "list_directory", "dirPath", "ws/up"},
    {"dangling link out", "write_workspace_file", "filePath", "ws/lure"},
    {"absolute outside", "read_workspace_file", "filePath", "outside/secret.txt"},
    {"absolute outside", "write_workspace_file", "filePath", "outside/secret.txt"},
    {"absolute outside", "delete_workspace_item", "itemPath", "outside/secret.txt"},
    {"sibling with the root as prefix", "read_workspace_file", "filePath", "ws2/x.txt"},
    {"sibling with the root as prefix", "delete_workspace_item", "itemPath", "ws2/x.txt"},
    {".. segments", "read_workspace_file", "filePath", "ws/../outside/secret.txt"},
    {".. segments", "list_directory", "dirPath", "ws/sub/../.."},
    {".. segments", "write_workspace_file", "filePath", "ws/sub/../../outside/new.txt"},
    {".. segments", "delete_workspace_item", "itemPath", "ws/sub/../../outside"},
    {"name with a NUL", "read_workspace_file", "filePath", "ws/sub" + kNul + "/../../outside/secret.txt"},
    {"name with a NUL", "write_workspace_file", "filePath", "ws/new.txt" + kNul + "x"},
    {"name with a NUL", "delete_workspace_item", "itemPath", "ws/sub" + kNul},
};

// The expected answer depends on the kind of command: listing has its own sentence, both read
// commands share the one about a file, and write, create and delete share the one about a target
// path.
std::string refusal(const std::string& command) {
  if (command == "list_directory") return "该路径不在任何工作区内";
  if (command.starts_with("read_")) return "该文件不在任何工作区内";
  return "目标路径不在任何工作区内";
}

// Adds the table row as a parameter to the fixture, so each row runs as a test of its own with a
// freshly built tree.
class EscapeTest : public ContainmentTest, public ::testing::WithParamInterface<Escape> {};

TEST_P(EscapeTest, IsRefusedAndTouchesNothing) {
  const Escape& e = GetParam();
  // The snapshots are taken before the command runs and compared after it. The refusal alone would
  // not show whether something had been made or removed before the command gave up. The linked
  // folder is compared too, because a refused write must not leave a file there either.
  const auto outside = snapshot(home / "outside");
  const auto sibling = snapshot(home / "ws2");
  const auto inside = snapshot(root);
  // Appending an empty component ends the home path with a slash, so the case's path can be
  // attached as plain text, with its ".." and NUL untouched.
  Json args{{e.key, (home / "").string() + e.path}};
  // Without `content` the command would be refused for the missing argument, and the test would
  // say nothing about containment.
  if (std::string(e.command) == "write_workspace_file") args["content"] = "pwned";

  EXPECT_EQ(error_of(run(e.command, args)), refusal(e.command));
  EXPECT_EQ(snapshot(home / "outside"), outside);
  EXPECT_EQ(snapshot(home / "ws2"), sibling);
  EXPECT_EQ(snapshot(root), inside);
}

// Test names have to be unique and may hold just letters, digits and underscores. Many rows share
// a command, so the index is added, as in read_workspace_file_0.
INSTANTIATE_TEST_SUITE_P(Table, EscapeTest, ::testing::ValuesIn(kEscapes), [](const auto& test_case) {
  return test_case.param.command + std::string("_") + std::to_string(test_case.index);
});

TEST_F(ContainmentTest, DeletingALinkRemovesTheLinkNotItsTarget) {
  ASSERT_TRUE(run("delete_workspace_item", {{"itemPath", at("ws/out")}}).ok);
  // symlink_status looks at the link itself. A plain exists would follow it and could also answer
  // false for a link that is still there but leads nowhere.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "out")));
  EXPECT_EQ(read_file(home / "outside" / "secret.txt"), "secret");
  // `up` leads to the home folder, which contains the linked folder itself, so a delete that
  // followed it would take `sub` along.
  ASSERT_TRUE(run("delete_workspace_item", {{"itemPath", at("ws/up")}}).ok);
  EXPECT_TRUE(fs::is_directory(root / "sub"));
}

TEST_F(ContainmentTest, LinksThatStayInsideAreFollowed) {
  write_file(root / "sub" / "a.txt", "inside");
  fs::create_directory_symlink(root / "sub", root / "to-sub");
  EXPECT_EQ(run("read_workspace_file", {{"filePath", at("ws/to-sub/a.txt")}}).value, Json("inside"));
  // The same file by a detour: `sub/..` comes back to the root, then the link leads into `sub`
  // again. Neither ".." nor a link is refused as such; what counts is where the path ends.
  EXPECT_EQ(run("read_workspace_file", {{"filePath", at("ws/sub/../to-sub/./a.txt")}}).value, Json("inside"));
  ASSERT_TRUE(run("write_workspace_file", {{"filePath", at("ws/to-sub/b.txt")}, {"content", "b"}}).ok);
  EXPECT_EQ(read_file(root / "sub" / "b.txt"), "b");

  // A second linked folder is inside too, also when reached through a link in the first.
  const fs::path other = linked("other");
  write_file(other / "o.txt", "other");
  fs::create_directory_symlink(other, root / "to-other");
  EXPECT_EQ(run("read_workspace_file", {{"filePath", at("ws/to-other/o.txt")}}).value, Json("other"));
}

// Links `paths` one after another, each beside those before it, as add_workspace_folder does.
std::vector<ws::LinkedFolder> link_all(const std::vector<std::string>& paths) {
  std::vector<ws::LinkedFolder> linked;
  for (const auto& path : paths) {
    // Each call sees the folders linked so far, so the order of `paths` matters: a path that runs
    // through a link inside an earlier folder would be refused here.
    auto outcome = ws::link_folder(path, linked);
    EXPECT_TRUE(std::holds_alternative<ws::LinkedFolder>(outcome)) << path;
    // get_if gives null when the outcome is a refusal, so a failed expectation above is reported
    // without std::get throwing on top of it.
    if (auto* folder = std::get_if<ws::LinkedFolder>(&outcome)) linked.push_back(*folder);
  }
  return linked;
}

// `below` lists the components that remain after the root, with "." and ".." already resolved. It
// is empty for the root itself and for a path in no folder.
struct ContainCase {
  const char* path;        // below the home folder
  const char* lies_under;  // the folder it lies in, or "" for none
  std::vector<std::string> below;
};

TEST_F(ContainmentTest, ContainsByWholeComponentsInTheInnermostFolder) {
  fs::create_directories(home / "ws" / "sub" / "inner");
  fs::create_directories(home / "elsewhere");
  fs::create_directory_symlink(home / "elsewhere", home / "alias");
  // A folder may be linked through a link outside every linked folder (`alias`): it contains what
  // lies where the link led when it was linked.
  const auto folders = link_all({at("ws/"), at("ws/sub/inner"), at("ws2"), at("alias")});
  // Some rows need care. ws/new/../a.txt passes through a folder that does not exist, and ".."
  // still cancels it. ws/out/../ws/a.txt leaves through the link to <home>/outside, goes up to
  // <home> and comes back in, so it lies in ws. ws3 is no linked folder although its name begins
  // with "ws", and "w" is merely a beginning of that name.
  const ContainCase cases[] = {
      {"alias/x", "elsewhere", {"x"}},
      {"elsewhere/x", "elsewhere", {"x"}},
      {"outside/secret.txt", "", {}},
      {"ws/out/secret.txt", "", {}},
      {"ws", "ws", {}},
      {"ws/a.txt", "ws", {"a.txt"}},
      {"ws//sub/./new/x.md", "ws", {"sub", "new", "x.md"}},
      {"ws/new/../a.txt", "ws", {"a.txt"}},
      {"ws/sub/inner/deep", "ws/sub/inner", {"deep"}},
      {"ws2/x.txt", "ws2", {"x.txt"}},
      {"ws/out/../ws/a.txt", "ws", {"a.txt"}},
      {"ws3/x.txt", "", {}},
      {"ws/..", "", {}},
      {"w", "", {}},
  };
  for (const auto& c : cases) {
    const auto found = ws::contain(at(c.path), ws::FinalLink::Follow, folders);
    if (std::string(c.lies_under).empty()) {
      EXPECT_FALSE(found.has_value()) << c.path;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.path;
    // The root found is the real location, so the expected path is made canonical as well; this
    // matters for `alias`, and also if the temporary folder is itself reached through a link.
    EXPECT_EQ(found->root, fs::canonical(home / c.lies_under)) << c.path;
    EXPECT_EQ(found->below, c.below) << c.path;
  }
  EXPECT_FALSE(ws::contain(at("ws/a.txt"), ws::FinalLink::Follow, {}).has_value());

  // Where `alias` leads now does not matter: the folder is the one it led to.
  fs::remove(home / "alias");
  fs::create_directory_symlink(home / "outside", home / "alias");
  // The path now resolves to <home>/outside/secret.txt, and `outside` is not in the list. The
  // folder recorded for `alias` is still `elsewhere`, which the next line reaches directly.
  EXPECT_FALSE(ws::contain(at("alias/secret.txt"), ws::FinalLink::Follow, folders).has_value());
  EXPECT_TRUE(ws::contain(at("elsewhere/x"), ws::FinalLink::Follow, folders).has_value());
}

// `relative` decides how the path is passed on: true hands it over as written, false puts the home
// folder in front.
struct LinkCase {
  const char* what;
  std::string path;  // below the home folder unless it is relative
  bool relative;
  ws::LinkRefusal refusal;
};

// Linking: a folder is taken by where it really lies, and never through a link that lies inside a
// linked folder, wherever that link leads.
TEST_F(ContainmentTest, LinkingRefusesRelativePathsAndLinksInsideLinkedFolders) {
  fs::create_directories(root / "deep");
  fs::create_directory_symlink(home / "outside", root / "deep" / "inner_link");
  fs::create_directory_symlink(root / "sub", root / "to-sub");
  write_file(home / "file.txt", "x");
  const auto folders = link_all({root.string()});
  // The answer depends on the way as well as on the end. ws/to-sub leads to a place inside the
  // linked folder and is still refused, and ws/deep/inner_link/../outside is refused because it
  // passes through the link before its "..". A missing path and a plain file get the same refusal.
  const LinkCase cases[] = {
      {"dot dot", "..", true, ws::LinkRefusal::Relative},
      {"dot", ".", true, ws::LinkRefusal::Relative},
      {"a name", "ws", true, ws::LinkRefusal::Relative},
      {"empty", "", true, ws::LinkRefusal::Relative},
      {"a link inside to outside", "ws/deep/inner_link", false, ws::LinkRefusal::InnerLink},
      {"below such a link", "ws/deep/inner_link/../outside", false, ws::LinkRefusal::InnerLink},
      {"a link inside to inside", "ws/to-sub", false, ws::LinkRefusal::InnerLink},
      {"a link inside, then ..", "ws/up/outside", false, ws::LinkRefusal::InnerLink},
      {"missing", "nothing", false, ws::LinkRefusal::NotAFolder},
      {"a file", "file.txt", false, ws::LinkRefusal::NotAFolder},
  };
  for (const auto& c : cases) {
    const std::string path = c.relative ? c.path : at(c.path);
    const auto outcome = ws::link_folder(path, folders);
    ASSERT_TRUE(std::holds_alternative<ws::LinkRefusal>(outcome)) << c.what;
    EXPECT_EQ(std::get<ws::LinkRefusal>(outcome), c.refusal) << c.what;
  }

  // The same through the command: refused in words, the list unchanged, nothing reachable outside.
  const std::string before = read_file(config_path());
  struct Refused {
    std::string path;
    std::string answer;
  };
  const Refused refused[] = {
      {"..", "路径不是绝对路径: .."},
      {"ws", "路径不是绝对路径: ws"},
      {at("ws/deep/inner_link"), "路径经过工作区内的链接，不能添加: " + at("ws/deep/inner_link")},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(error_of(run("add_workspace_folder", {{"path", r.path}, {"name", "x"}})), r.answer);
  }
  EXPECT_EQ(read_file(config_path()), before);
  // Asked after the refused additions: had one of them taken effect, `outside` would be a linked
  // folder now and its secret readable.
  EXPECT_EQ(error_of(run("read_workspace_file", {{"filePath", at("outside/secret.txt")}})), "该文件不在任何工作区内");
  EXPECT_EQ(error_of(run("read_workspace_file", {{"filePath", at("ws/deep/inner_link/secret.txt")}})),
            "该文件不在任何工作区内");

  // Folders inside a linked one, reached without a link, and links outside every folder still link.
  fs::create_directory_symlink(home / "outside", home / "alias");
  EXPECT_TRUE(std::holds_alternative<ws::LinkedFolder>(ws::link_folder(at("ws/sub"), folders)));
  // A ".." is no reason to refuse here, because ws/deep/../sub passes through no link.
  EXPECT_TRUE(std::holds_alternative<ws::LinkedFolder>(ws::link_folder(at("ws/deep/../sub"), folders)));
  const auto aliased = ws::link_folder(at("alias"), folders);
  ASSERT_TRUE(std::holds_alternative<ws::LinkedFolder>(aliased));
  // What gets stored is the place the link leads to, not the name `alias`; later changes to the
  // link therefore do not move the linked folder.
  EXPECT_EQ(std::get<ws::LinkedFolder>(aliased).path, fs::canonical(home / "outside").string());
}

// How the linked folder itself is swapped after it was linked.
enum class RootSwap { ForALinkOutside, ForAnotherFolder };

struct SwappedRootCase {
  const char* command;
  const char* key;
  const char* path;  // below the home folder
};

const SwappedRootCase kSwappedRoot[] = {
    {"read_workspace_file", "filePath", "ws/secret.txt"},
    {"read_workspace_file_base64", "filePath", "ws/secret.txt"},
    {"list_directory", "dirPath", "ws"},
    {"list_directory", "dirPath", "ws/"},
    {"write_workspace_file", "filePath", "ws/w.txt"},
    {"write_workspace_file", "filePath", "ws/secret.txt"},
    {"create_workspace_directory", "dirPath", "ws/newdir"},
    {"delete_workspace_item", "itemPath", "ws/secret.txt"},
    {"delete_workspace_item", "itemPath", "ws/sub"},
};

TEST_F(ContainmentTest, ALinkedFolderSwappedAfterLinkingContainsNothing) {
  for (const RootSwap swap : {RootSwap::ForALinkOutside, RootSwap::ForAnotherFolder}) {
    for (const auto& c : kSwappedRoot) {
      SCOPED_TRACE(std::string(c.command) + " " + c.path +
                   (swap == RootSwap::ForALinkOutside ? " (a link outside)" : " (another folder)"));
      // The linked path stays the same while something else stands there. When that is an ordinary
      // folder, no link gives the swap away and resolving the path yields the same text as before,
      // so comparing paths is not enough to notice it.
      fs::rename(root, home / "ws.real");
      // The folder a command would hit if it were fooled: `outside` through the link, or the new
      // folder that now stands at the linked path.
      fs::path standing_in = home / "outside";
      if (swap == RootSwap::ForALinkOutside) {
        fs::create_directory_symlink(home / "outside", root);
      } else {
        fs::create_directories(root / "sub");
        write_file(root / "secret.txt", "another folder's");
        standing_in = root;
      }
      const auto outside = snapshot(home / "outside");
      const auto other = snapshot(standing_in);
      const auto real = snapshot(home / "ws.real");
      Json args{{c.key, at(c.path)}};
      if (std::string(c.command) == "write_workspace_file") args["content"] = "pwned";

      EXPECT_EQ(error_of(run(c.command, args)), refusal(c.command));
      EXPECT_EQ(snapshot(home / "outside"), outside);
      EXPECT_EQ(snapshot(standing_in), other);
      EXPECT_EQ(snapshot(home / "ws.real"), real);

      // remove_all on a link removes just the link, so `outside` survives for the next round. The
      // path has to be free before the real folder can be moved back, as a rename does not replace
      // a link or a filled folder with a folder.
      fs::remove_all(root);
      fs::rename(home / "ws.real", root);
    }
  }
  // Put back, it is the linked folder again.
  write_file(root / "a.txt", "back");
  EXPECT_EQ(run("read_workspace_file", {{"filePath", at("ws/a.txt")}}).value, Json("back"));
}

TEST_F(ContainmentTest, AFolderSwappedForALinkAfterTheCheckIsNotFollowed) {
  // In the second case ws/sub is a linked folder itself, so the swap hits the root of the
  // innermost folder; in the first it hits a component below the root.
  struct Swap {
    const char* what;
    std::vector<std::string> folders;  // ws/sub is swapped
  };
  const Swap cases[] = {
      {"a folder inside the linked one", {"ws"}},
      {"a linked folder inside another", {"ws", "ws/sub"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> paths;
    for (const auto& folder : c.folders) paths.push_back(at(folder));
    const auto folders = link_all(paths);
    for (const auto missing : {ws::Missing::Fail, ws::Missing::Create}) {
      SCOPED_TRACE(c.what);
      // The check runs while the tree is still in order and gives a valid target. The swap comes
      // after it, so the target is out of date by the time it is opened, and the opening functions
      // have to notice this themselves.
      const auto target = ws::contain(at("ws/sub/new.txt"), ws::FinalLink::Follow, folders);
      ASSERT_TRUE(target.has_value());
      fs::rename(root / "sub", root / "sub-before");
      fs::create_directory_symlink(home / "outside", root / "sub");

      // Both ways of opening are tried, once with missing parts being an error and once with
      // missing parts being created; the second could otherwise leave something in `outside`.
      EXPECT_FALSE(ws::open_place(*target, missing).ok());
      EXPECT_FALSE(ws::open_folder(*target, missing, O_PATH).ok());

      fs::remove(root / "sub");
      fs::rename(root / "sub-before", root / "sub");
    }
  }
  // Compared with a fixed set, not with an earlier snapshot: after all rounds `outside` must still
  // hold its single file with the old content.
  EXPECT_EQ(snapshot(home / "outside"), std::set<std::string>{at("outside/secret.txt") + " = secret"});
}

TEST_F(ContainmentTest, ALinkedFolderSwappedAfterTheCheckEndsTheWalk) {
  const auto folders = link_all({root.string()});
  for (const RootSwap swap : {RootSwap::ForALinkOutside, RootSwap::ForAnotherFolder}) {
    // Three depths: a folder between root and target, a target directly in the root, and the root
    // itself, for which no component is left to walk and just the root can be checked.
    for (const char* path : {"ws/sub/new.txt", "ws/new.txt", "ws"}) {
      SCOPED_TRACE(path);
      const auto target = ws::contain(at(path), ws::FinalLink::Follow, folders);
      ASSERT_TRUE(target.has_value());
      fs::rename(root, home / "ws.real");
      if (swap == RootSwap::ForALinkOutside) {
        fs::create_directory_symlink(home / "outside", root);
      } else {
        // The replacement gets a `sub` as well, so that ws/sub/new.txt does not fail merely
        // because the folder in between is missing.
        fs::create_directories(root / "sub");
      }
      for (const auto missing : {ws::Missing::Fail, ws::Missing::Create}) {
        EXPECT_FALSE(ws::open_place(*target, missing).ok());
        EXPECT_FALSE(ws::open_folder(*target, missing, O_PATH).ok());
      }
      fs::remove_all(root);
      fs::rename(home / "ws.real", root);
    }
  }
  EXPECT_EQ(snapshot(home / "outside"), std::set<std::string>{at("outside/secret.txt") + " = secret"});
}

}  // namespace
}  // namespace tolvane_test
