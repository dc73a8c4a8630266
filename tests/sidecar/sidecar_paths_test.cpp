// The report of where the sidecars are expected, as the page's diagnose_sidecar_paths answers it.
#include "sidecar/sidecar_paths.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "sidecar/node_path.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

namespace fs = std::filesystem;
using tolvane_test::TempDir;

// Keeps the order in which the object yields its keys, so comparing the result with a list checks
// the order as well as the names.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Only one of the six scripts is put on disk, so a single report shows both values of `exists`.
TEST(SidecarPathsReport, KeysInAlphabeticalOrderAndTheScriptsInTheirOwn) {
  TempDir root;
  const fs::path resources = root / "resources";
  fs::create_directories(resources / "binaries" / "memory-mcp-node");
  // An empty file is enough, since the report speaks only of existence and not of content.
  tolvane_test::write_file(resources / "binaries" / "memory-mcp-node" / "index.cjs", "");

  const Json report = sidecar_paths_report(resources);

  EXPECT_EQ(keys_of(report), (std::vector<std::string>{"arch", "node_dir_contents", "node_exe", "node_exe_exists",
                                                       "platform", "resource_dir_exists", "resource_dir_normalized",
                                                       "resource_dir_raw", "scripts"}));
  // The expected architecture is read from the running kernel, so the test is not tied to one kind
  // of machine.
  utsname machine{};
  ASSERT_EQ(::uname(&machine), 0);
  EXPECT_EQ(report["arch"], machine.machine);
  EXPECT_EQ(report["platform"], "linux");
  EXPECT_EQ(report["resource_dir_raw"], resources.string());
  // Equal to the raw path here, because a Linux path has no Windows prefix to drop.
  EXPECT_EQ(report["resource_dir_normalized"], resources.string());
  EXPECT_EQ(report["resource_dir_exists"], true);

  // Rows stand in the order the report must use, which is not alphabetical: entry i is compared
  // with row i. The script paths are relative to `binaries`.
  const struct {
    const char* name;
    const char* script;
    bool exists;
  } scripts[] = {
      {"memory-mcp", "memory-mcp-node/index.cjs", true},
      {"xiaohongshu-mcp", "xiaohongshu-mcp-node/http-server.cjs", false},
      {"role-mcp", "role-mcp-node/index.cjs", false},
      {"veyra-server", "veyra-server-node/index.cjs", false},
      {"image-editor-mcp", "image-editor-mcp-node/index.cjs", false},
      {"workspace-mcp", "workspace-mcp-node/index.cjs", false},
  };
  // Stops the test on a wrong count, since the loop below indexes the report by the length of this
  // table.
  ASSERT_EQ(report["scripts"].size(), std::size(scripts));
  for (std::size_t i = 0; i < std::size(scripts); ++i) {
    const Json& entry = report["scripts"][i];
    EXPECT_EQ(keys_of(entry), (std::vector<std::string>{"exists", "name", "path"}));
    EXPECT_EQ(entry["name"], scripts[i].name);
    EXPECT_EQ(entry["path"], (resources / "binaries" / scripts[i].script).string());
    EXPECT_EQ(entry["exists"], scripts[i].exists) << scripts[i].name;
  }
}

// Sizes are divided by 1,048,576 and rounded down. 93,000,000 bytes are about 88.7 MiB and show as
// 88MB, 1,048,575 is one byte short of a MiB and shows as 0MB, and 2,097,152 is exactly 2MB.
TEST(SidecarPathsReport, NodeFolderContents) {
  const std::string node_name(packaged_node_name());
  const struct {
    const char* name;
    std::vector<std::pair<std::string, off_t>> files;  // none at all: no node folder
    std::vector<std::string> contents;
    bool node_exists;
  } cases[] = {
      {"no node folder", {}, {"[directory does not exist]"}, false},
      {"sizes in whole MiB",
       {{node_name, 93'000'000}, {"README", 1'048'575}, {"exact", 2'097'152}},
       {node_name + " (88MB)", "README (0MB)", "exact (2MB)"},
       true},
  };
  for (const auto& c : cases) {
    TempDir root;
    const fs::path node_dir = root / "binaries" / "node";
    // With no files listed the folder itself stays absent, which is what brings out the
    // placeholder entry.
    if (!c.files.empty()) fs::create_directories(node_dir);
    for (const auto& [file, size] : c.files) {
      tolvane_test::write_file(node_dir / file, "");
      // Stretches the empty file to the wanted length without writing its bytes, so the 93 MB node
      // costs next to no time or disk space.
      ASSERT_EQ(::truncate((node_dir / file).c_str(), size), 0);
    }
    const Json report = sidecar_paths_report(root.path());
    auto contents = report["node_dir_contents"].get<std::vector<std::string>>();
    auto expected = c.contents;
    // Listing order is the file system's; compare as sets.
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected) << c.name;
    // The path is reported in both cases, even when no node is there; only `node_exe_exists` tells
    // them apart.
    EXPECT_EQ(report["node_exe"], (root / "binaries" / "node" / node_name).string()) << c.name;
    EXPECT_EQ(report["node_exe_exists"], c.node_exists) << c.name;
  }
}

// With the resource folder itself gone, the node listing gives the same placeholder as when only
// the node folder is absent, and the call still returns a report.
TEST(SidecarPathsReport, AMissingResourceFolderIsReportedNotAnError) {
  TempDir root;
  const Json report = sidecar_paths_report(root / "gone");
  EXPECT_EQ(report["resource_dir_exists"], false);
  EXPECT_EQ(report["node_dir_contents"], Json::array({"[directory does not exist]"}));
}

// Makes the lookup of the resource folder fail, which a missing folder does not do: that one still
// has a path to report on.
class NoResources : public tolvane_test::FakeAppHandle {
 public:
  Result<fs::path> resource_dir() override { return err("the shell has no resource folder"); }
};

// Covers both outcomes of the command: a report built from the app's resource folder, and a
// refusal when the app cannot name one.
TEST(DiagnoseSidecarPaths, AnswersThroughTheCommandTable) {
  TempDir root;
  tolvane_test::FakeAppHandle app;
  app.resources = root.path();
  Dispatcher dispatcher(application_commands(), app);
  auto call = tolvane_test::call(dispatcher, "diagnose_sidecar_paths");
  // A main-thread command: answered before the dispatch returns.
  ASSERT_TRUE(call.answered_now());
  const auto answer = call.wait();
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(answer.value["resource_dir_raw"], root.path().string());

  NoResources broken;
  Dispatcher failing(application_commands(), broken);
  const auto refused = tolvane_test::call(failing, "diagnose_sidecar_paths").wait();
  EXPECT_FALSE(refused.ok);
  // The refusal is a plain string, the command's own prefix followed by the text of the app's
  // error.
  EXPECT_EQ(refused.value, "Failed to get resource dir: the shell has no resource folder");
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
