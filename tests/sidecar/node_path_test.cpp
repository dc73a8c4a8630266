// Which node runs the sidecars: a development build's choice among nvm's versions, the system's
// node and the packaged one, and the packaged one for every other build.
#include "sidecar/node_path.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

namespace fs = std::filesystem;
using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;

// Parent folders are made first, so a caller can name a file several levels deep. The execute bits
// matter as much as the file: `which` passes over a plain file, and a test would then see no node
// at all.
void make_executable(const fs::path& path) {
  fs::create_directories(path.parent_path());
  tolvane_test::write_file(path, "#!/bin/sh\n");
  ::chmod(path.c_str(), 0755);
}

enum class SystemNode { OnPath, WhichFindsNone };

// One row of the table: the machine to lay out on disk and the node expected from it. The order of
// `nvm` carries no meaning, because the entries only become folders. An entry with false leaves a
// version folder without a node in it.
struct NodeCase {
  const char* name;
  bool development;
  std::vector<std::pair<const char*, bool>> nvm;  // version folder, whether it has bin/node
  bool home_set;
  SystemNode system;
  const char* chosen;  // "nvm:<version>", "system" or "packaged"
};

class GetNodeExe : public ::testing::TestWithParam<NodeCase> {};

// Lays out the whole machine of one case under a temporary root, asks for the node once, then
// checks both the path and the exact line printed about it.
TEST_P(GetNodeExe, ChoosesInOrder) {
  const NodeCase& c = GetParam();
  TempDir root;
  // A build tree holds CMakeFiles beside the resource folder; an installed tree does not.
  const fs::path tree = root / (c.development ? "build" : "installed");
  const fs::path resources = tree / "resources";
  fs::create_directories(resources);
  if (c.development) fs::create_directories(tree / "CMakeFiles");

  const fs::path home = root / "home";
  const fs::path versions = home / ".nvm" / "versions" / "node";
  for (const auto& [version, has_node] : c.nvm) {
    fs::create_directories(versions / version);
    if (has_node) make_executable(versions / version / "bin" / "node");
  }
  // `which` alone, or `which` with a node beside it.
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  fs::create_symlink("/usr/bin/which", bin / "which");
  if (c.system == SystemNode::OnPath) make_executable(bin / "node");
  // PATH is replaced, not extended, so a node installed on the machine running the test cannot be
  // found in place of the case's own.
  ScopedEnv path("PATH", bin.string());
  // The nvm folders are on disk even in the case without HOME, so there the outcome depends on the
  // variable alone.
  ScopedEnv home_env("HOME", c.home_set ? std::optional<std::string>(home.string()) : std::nullopt);

  // The capture spans only the call, so the output can be compared whole and any additional line
  // fails the case.
  testing::internal::CaptureStdout();
  const fs::path node = get_node_exe(resources);
  const std::string printed = testing::internal::GetCapturedStdout();

  const std::string chosen = c.chosen;
  const fs::path packaged = resources / "binaries" / "node" / std::string(packaged_node_name());
  if (chosen.starts_with("nvm:")) {
    // Skips the four characters of "nvm:", so "nvm:v22.9.0" gives the folder name "v22.9.0".
    const std::string version = chosen.substr(4);
    const fs::path expected = versions / version / "bin" / "node";
    EXPECT_EQ(node, expected);
    EXPECT_EQ(printed, "[NodeResolver] Dev mode: using nvm node " + version + ": " + expected.string() + "\n");
  } else if (chosen == "system") {
    EXPECT_EQ(node, bin / "node");
    EXPECT_EQ(printed, "[NodeResolver] Dev mode: using system node: " + (bin / "node").string() + "\n");
  } else {
    EXPECT_EQ(node, packaged);
    // Falling back in a development build is announced, while an installed build must print
    // nothing.
    EXPECT_EQ(printed, c.development ? "[NodeResolver] Dev mode: system node not found, falling back to bundled\n" : "");
  }
}

// Compared as text, "v22.11.0" sorts before "v22.9.0" because '1' is less than '9', so the last
// one is v22.9.0 although 11 is the greater number.
const std::vector<std::pair<const char*, bool>> kThreeVersions = {
    {"v20.1.0", true}, {"v22.11.0", true}, {"v22.9.0", true}};

// The second nvm case has a usable v22.11.0, but v22.9.0 sorts last and lacks its node, so the
// system's node is expected instead of a step back to the older folder.
INSTANTIATE_TEST_SUITE_P(
    Table, GetNodeExe,
    ::testing::Values(
        NodeCase{"installed build never looks at nvm or PATH", false, kThreeVersions, true, SystemNode::OnPath, "packaged"},
        NodeCase{"byte order puts v22.9.0 last", true, kThreeVersions, true, SystemNode::OnPath, "nvm:v22.9.0"},
        NodeCase{"only the last version is tried", true, {{"v22.11.0", true}, {"v22.9.0", false}}, true,
                 SystemNode::OnPath, "system"},
        NodeCase{"other majors and bare names are not versions", true,
                 {{"v20.1.0", true}, {"v23.0.0", true}, {"v22", true}}, true, SystemNode::OnPath, "system"},
        NodeCase{"no nvm folder", true, {}, true, SystemNode::OnPath, "system"},
        NodeCase{"no HOME", true, kThreeVersions, false, SystemNode::OnPath, "system"},
        NodeCase{"nothing found falls back to the packaged node", true, {}, true, SystemNode::WhichFindsNone,
                 "packaged"}),
    [](const auto& param_info) {
      std::string name = param_info.param.name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "no HOME"
      // becomes "no_HOME". The names must still differ after the replacement. The cast is needed
      // because isalnum is undefined for negative values.
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// The prefix is the full four characters `\\?\`. The three characters `\\?` alone and a share path
// such as `\\server\share` therefore come back unchanged, as does an empty path.
TEST(NormalizeWindowsPath, DropsOnlyTheVerbatimPrefix) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(\\?\C:\Program Files\Tolvane)", R"(C:\Program Files\Tolvane)"},
      {"/usr/share/tolvane", "/usr/share/tolvane"},
      {R"(\\?)", R"(\\?)"},
      {R"(\\server\share)", R"(\\server\share)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_windows_path(c.in), fs::path(c.out)) << c.in;
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
