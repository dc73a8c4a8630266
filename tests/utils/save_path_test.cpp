// Where the writing commands may put what the page hands over: inside the work directory or an
// agent session's upload folder, judged where links really lead.
#include "utils/save_path.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

namespace fs = std::filesystem;

// A home with both allowed folders, an outside folder shaped like an upload folder, and links in
// and out of them.
struct SaveHome {
  // The members below are all initialised before this body runs, so it can already use their paths
  // to lay out the tree.
  SaveHome() {
    fs::create_directories(workdir / "sub");
    fs::create_directories(uploads);
    fs::create_directories(outside / "workdirs" / "i" / "uploads");
    // Begins with the same characters as the work directory, so comparing paths as plain text
    // prefixes would let "{w}-evil/a.png" through.
    fs::create_directories(root / "data" / "Tolvane" / "workdir-evil");
    fs::create_symlink(outside, workdir / "link-out");
    fs::create_symlink(workdir / "sub", workdir / "link-in");
    // The target is left uncreated, so the link exists but leads nowhere.
    fs::create_symlink(root / "missing", workdir / "dangling");
    // The container itself is a link: "evil/workdirs/i/uploads" has the right shape and exists,
    // but really lies in the outside folder.
    fs::create_symlink(outside, containers / "evil");
    fs::create_directories(containers / "c3" / "workdirs" / "i3");
    // Here the container and session folders are real and the last step alone leads out, so
    // checking the links of the upper folders would not be enough.
    fs::create_symlink(outside / "workdirs" / "i" / "uploads",
                       containers / "c3" / "workdirs" / "i3" / "uploads");
  }

  // "{w}", "{u}", "{h}", "{o}" and "{d}" stand for the work directory, the upload folder, the home,
  // the outside folder and the application's data folder.
  std::string expand(std::string text) const {
    const std::pair<const char*, fs::path> names[] = {{"{w}", workdir},
                                                      {"{u}", uploads},
                                                      {"{h}", home},
                                                      {"{o}", outside},
                                                      {"{d}", root / "data" / "Tolvane"}};
    for (const auto& [name, path] : names) {
      // Each placeholder is three characters long, and the search starts over from the front after
      // each replacement. It ends because the inserted paths contain no placeholder themselves.
      // "{w}/sub/../a.png" keeps its "..", since nothing is normalised here.
      for (auto at = text.find(name); at != text.npos; at = text.find(name))
        text.replace(at, 3, path.string());
    }
    return text;
  }

  // The order of these members matters. The paths are built from `root`, so it comes first; the
  // environment overrides come last and are therefore undone before the folder goes away.
  tolvane_test::TempDir root;
  fs::path home = root / "home";
  fs::path workdir = root / "data" / "Tolvane" / "workdir";
  fs::path containers = home / ".veyra" / "containers";
  fs::path uploads = containers / "c1" / "workdirs" / "img1" / "uploads";
  fs::path outside = root / "outside";
  tolvane_test::ScopedEnv set_home{"HOME", home.string()};
  tolvane_test::ScopedEnv set_data{"XDG_DATA_HOME", (root / "data").string()};
};

struct PathCase {
  const char* name;
  std::string path;
  const char* written;  // where the write goes; nullptr: refused
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ConfineTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ConfineTest, AllowsOnlyTheTwoFolders) {
  // Must exist before the call and stay alive through it: it sets HOME and XDG_DATA_HOME, from
  // which the allowed folders follow.
  SaveHome home;
  const std::string path = home.expand(GetParam().path);
  auto confined = confine_save_path(path);
  if (GetParam().written == nullptr) {
    ASSERT_FALSE(confined) << confined->string();
    // The message repeats the path as the caller gave it, not the place it resolves to.
    EXPECT_EQ(confined.error(), "保存路径不在允许的目录中: " + path);
  } else {
    ASSERT_TRUE(confined) << confined.error();
    // Compared as text because path equality ignores repeated slashes: "{w}//sub/a.png" would
    // equal "{w}/sub/a.png" even if it came back unchanged.
    EXPECT_EQ(confined->string(), home.expand(GetParam().written));
  }
}

// GoogleTest makes these part of the test name, so each must be unique within its suite and
// consist of letters and digits.
std::string case_name(const ::testing::TestParamInfo<PathCase>& test_case) { return test_case.param.name; }

// The folders of a path need not exist yet: ".images/media" and the whole of container "c2" are
// absent from SaveHome and still allowed, because the missing part is judged by its shape.
INSTANTIATE_TEST_SUITE_P(
    Allowed, ConfineTest,
    ::testing::Values(
        PathCase{"FileInWorkdir", "{w}/a.png", "{w}/a.png"},
        PathCase{"NewFoldersInWorkdir", "{w}/.images/media/0abc123-x.jpg", "{w}/.images/media/0abc123-x.jpg"},
        PathCase{"FileInUploads", "{u}/a_1700000000000_k3j2h1.pdf", "{u}/a_1700000000000_k3j2h1.pdf"},
        PathCase{"FolderInUploads", "{u}/deeper/b.md", "{u}/deeper/b.md"},
        PathCase{"NewUploadFolder", "{h}/.veyra/containers/c2/workdirs/i2/uploads/n.png",
                 "{h}/.veyra/containers/c2/workdirs/i2/uploads/n.png"},
        // Links and ".." that stay inside are followed to where they lead.
        PathCase{"LinkThatStaysInside", "{w}/link-in/a.png", "{w}/sub/a.png"},
        PathCase{"DotDotOverAnExistingFolder", "{w}/sub/../a.png", "{w}/a.png"},
        PathCase{"DoubleSlashInTheExistingPart", "{w}//sub/a.png", "{w}/sub/a.png"}),
    case_name);

// Dots are treated differently on the two sides of what exists. "{w}/sub/../a.png" is allowed
// because "sub" is there to resolve, but in folders still to be made ".", ".." and empty names are
// refused, even where they would stay inside, as in "{w}/new/./a.png". The Nul case is joined from
// a std::string and a char, since a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Refused, ConfineTest,
    ::testing::Values(
        PathCase{"Empty", "", nullptr}, PathCase{"BareName", "a.png", nullptr},
        PathCase{"Relative", "relative/{w}/a.png", nullptr}, PathCase{"WorkdirItself", "{w}", nullptr},
        PathCase{"WorkdirWithSlash", "{w}/", nullptr}, PathCase{"UploadsItself", "{u}", nullptr},
        PathCase{"DotDotOutOfWorkdir", "{w}/../escape.png", nullptr},
        PathCase{"DotDotInNewFolders", "{w}/new/../../escape.png", nullptr},
        PathCase{"DotInNewFolders", "{w}/new/./a.png", nullptr},
        PathCase{"EmptyNameInNewFolders", "{w}/new//a.png", nullptr},
        PathCase{"TrailingSlash", "{w}/a.png/", nullptr},
        PathCase{"SiblingWithTheSamePrefix", "{w}-evil/a.png", nullptr},
        PathCase{"AppDataBesideWorkdir", "{d}/veyra-server.log", nullptr},
        PathCase{"LinkOut", "{w}/link-out/a.png", nullptr},
        PathCase{"ThroughADanglingLink", "{w}/dangling/a.png", nullptr},
        PathCase{"ADanglingLink", "{w}/dangling", nullptr},
        PathCase{"UploadsWithoutWorkdirs", "{h}/.veyra/containers/c1/uploads/a.png", nullptr},
        PathCase{"SessionFolderBesideUploads", "{h}/.veyra/containers/c1/workdirs/img1/a.png", nullptr},
        PathCase{"OtherSessionSubfolder", "{h}/.veyra/containers/c1/workdirs/img1/other/a.png", nullptr},
        PathCase{"ContainerLinkedOut", "{h}/.veyra/containers/evil/workdirs/i/uploads/a.png", nullptr},
        PathCase{"UploadsLinkedOut", "{h}/.veyra/containers/c3/workdirs/i3/uploads/a.png", nullptr},
        PathCase{"PerUserFolder", "{h}/.tol-vane/role/user/r1/icon.png", nullptr},
        PathCase{"SystemFile", "/etc/passwd", nullptr}, PathCase{"Root", "/", nullptr},
        PathCase{"Nul", std::string("{w}/a") + '\0' + ".png", nullptr}),
    case_name);

TEST(ConfineSavePathTest, TheWorkDirectoryCountsWhereverItsLinksLead) {
  tolvane_test::TempDir root;
  fs::create_directories(root / "real" / "Tolvane" / "workdir");
  // The link sits above the work directory, so the configured location differs from the real one.
  fs::create_symlink(root / "real", root / "linked");
  tolvane_test::ScopedEnv set_home("HOME", (root / "home").string());
  tolvane_test::ScopedEnv set_data("XDG_DATA_HOME", (root / "linked").string());

  const auto real = root / "real" / "Tolvane" / "workdir" / "a.png";
  // Both spellings must be accepted and give the same answer, the real location. That requires
  // resolving the allowed folder as well as the given path.
  for (const auto& given : {root / "linked" / "Tolvane" / "workdir" / "a.png", real}) {
    auto confined = confine_save_path(given.string());
    ASSERT_TRUE(confined) << confined.error();
    EXPECT_EQ(*confined, real);
  }
}

TEST(ConfineSavePathTest, AWorkDirectoryNotCreatedYetStillCounts) {
  tolvane_test::TempDir root;
  // Neither the home nor the data folder is created, so the allowed folder cannot be resolved in
  // full on disk and must still match.
  tolvane_test::ScopedEnv set_home("HOME", (root / "home").string());
  tolvane_test::ScopedEnv set_data("XDG_DATA_HOME", (root / "data").string());
  const auto path = root / "data" / "Tolvane" / "workdir" / ".images" / "upload" / "a.png";
  auto confined = confine_save_path(path.string());
  ASSERT_TRUE(confined) << confined.error();
  EXPECT_EQ(*confined, path);
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
