// The role folders: what is written, what is read back, in which order, and which ids are refused.
#include "role/manager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "role/path_rules.hpp"
#include "role_home.hpp"

namespace tol_vane_desktop_lib::role {
namespace {

namespace fs = std::filesystem;
using tolvane_test::read_file;
using tolvane_test::RoleHome;
using tolvane_test::sample_role;
using tolvane_test::write_file;

// Each test builds a RoleHome, points a RoleManager at its roles folder and then compares what the
// manager answers with the files found on disk. Tests either go through create, update, save and
// delete, or plant folders by hand first, so reading is also tried on files the manager did not
// write. One role is spread over two files in a folder named by its id: config.json for the fields
// and SOUL.md for the prompt. The fixture calls initialize() before each test body; the
// absent-folder test avoids the fixture for that reason.
std::int64_t now_seconds() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()).time_since_epoch().count();
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class RoleStoreTest : public ::testing::Test {
 protected:
  // Declared before the store because the store's initializer reads home.roles(), and members are
  // built in order of declaration.
  RoleHome home;
  RoleManager store{home.roles()};

  // A fatal failure in SetUp keeps the test body from running, so no test works on a store that
  // did not start.
  void SetUp() override { ASSERT_TRUE(store.initialize()); }

  // A role folder written by hand, as another program or an older version would leave it.
  void write_config(const std::string& id, std::int64_t created_at) {
    // Goes round create_role, which stamps the current time, so a test can choose created_at
    // itself, such as 100, 200 and 300 for the sorting test.
    auto role = sample_role(id);
    role.created_at = created_at;
    role.updated_at = created_at;
    write_file(home.roles() / id / "config.json", config_file_text(role).value());
  }
};

TEST_F(RoleStoreTest, WritesConfigJsonByteForByte) {
  struct Case {
    const char* label;
    CustomRole role;
    const char* bytes;
  };
  CustomRole full = sample_role("r1", "你是选题助手。\n");
  full.greeting = "你好！";
  // Empty lists must come out as [] on one line, while a filled list takes one line per entry.
  full.disallowed_tools = {};
  // The border is left unset inside a theme that is set: the key is still written, as null. In the
  // second case the whole theme is null in the same way.
  full.theme = RoleTheme{"bg-slate-50", "text-slate-900", std::nullopt, "bg-slate-100", "bg-slate-500"};
  full.created_at = 1700000000;
  full.updated_at = 1700000123;
  CustomRole bare = sample_role("r2");
  bare.mcp_servers = {};
  bare.allowed_tools = {};
  bare.disallowed_tools = {};
  bare.icon = "role/user/r2/icon.png";
  // Negative and zero times have to survive as plain signed numbers; zero does not count as "not
  // set".
  bare.created_at = -5;
  bare.updated_at = 0;
  const Case cases[] = {
      {"with greeting and theme", full,
       "{\n"
       "  \"id\": \"r1\",\n"
       "  \"name\": \"选题助手\",\n"
       "  \"description\": \"帮你找选题\",\n"
       "  \"icon\": \"🤖\",\n"
       "  \"system_prompt\": \"\",\n"
       "  \"greeting\": \"你好！\",\n"
       "  \"mcp_servers\": [\n"
       "    \"xiaohongshu-mcp\"\n"
       "  ],\n"
       "  \"allowed_tools\": [\n"
       "    \"Read\",\n"
       "    \"xiaohongshu-mcp\"\n"
       "  ],\n"
       "  \"disallowed_tools\": [],\n"
       "  \"theme\": {\n"
       "    \"bg\": \"bg-slate-50\",\n"
       "    \"text\": \"text-slate-900\",\n"
       "    \"border\": null,\n"
       "    \"icon_bg\": \"bg-slate-100\",\n"
       "    \"active_indicator\": \"bg-slate-500\"\n"
       "  },\n"
       "  \"created_at\": 1700000000,\n"
       "  \"updated_at\": 1700000123\n"
       "}"},
      {"without optionals", bare,
       "{\n"
       "  \"id\": \"r2\",\n"
       "  \"name\": \"选题助手\",\n"
       "  \"description\": \"帮你找选题\",\n"
       "  \"icon\": \"role/user/r2/icon.png\",\n"
       "  \"system_prompt\": \"\",\n"
       "  \"greeting\": null,\n"
       "  \"mcp_servers\": [],\n"
       "  \"allowed_tools\": [],\n"
       "  \"disallowed_tools\": [],\n"
       "  \"theme\": null,\n"
       "  \"created_at\": -5,\n"
       "  \"updated_at\": 0\n"
       "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(store.save_role_config(c.role));
    EXPECT_EQ(read_file(home.roles() / c.role.id / "config.json"), c.bytes);
    // config.json holds an empty system_prompt even for r1, so this equality holds only if reading
    // takes the prompt back from SOUL.md.
    EXPECT_EQ(store.get_role_by_id(c.role.id), c.role);
  }
  EXPECT_EQ(read_file(home.roles() / "r1" / "SOUL.md"), "你是选题助手。\n");
  // No prompt was set and no SOUL.md existed, so none is created. The prompt test shows the other
  // half: an existing file is emptied, not removed.
  EXPECT_FALSE(fs::exists(home.roles() / "r2" / "SOUL.md"));
}

TEST_F(RoleStoreTest, ReplacesConfigJsonWithANewFileAndLeavesNoTemporaryBehind) {
  ASSERT_TRUE(store.create_role(sample_role("r1")));
  const fs::path config = home.roles() / "r1" / "config.json";
  const std::string before = read_file(config);
  // A second name for the old file: an in-place rewrite would change what it shows.
  fs::create_hard_link(config, home.home / "old-config.json");

  auto changed = sample_role("r1", "新的提示词");
  changed.name = "改过的名字";
  ASSERT_TRUE(store.update_role("r1", changed));
  // A hard link names the same file data. Truncating and rewriting config.json would show here as
  // well; putting a new file under the old name leaves the link with the old bytes.
  EXPECT_EQ(read_file(home.home / "old-config.json"), before);
  EXPECT_NE(read_file(config), before);
  // Comparing the full set of names catches a leftover temporary file whatever it is called.
  EXPECT_EQ(names_in(home.roles() / "r1"), (std::set<std::string>{"config.json", "SOUL.md"}));
}

TEST_F(RoleStoreTest, WriteFailuresNameTheFileThatFailed) {
  // A folder sitting at the path of the file makes the write fail without touching permissions,
  // which would not stop a test run as root.
  fs::create_directories(home.roles() / "a" / "config.json");
  EXPECT_EQ(store.save_role_config(sample_role("a")).error(), "写入角色配置失败: Is a directory");

  // The prompt comes second: its failure leaves the new config.json in place.
  fs::create_directories(home.roles() / "b" / "SOUL.md");
  EXPECT_EQ(store.save_role_config(sample_role("b", "提示词")).error(), "写入 SOUL.md 失败: Is a directory");
  EXPECT_TRUE(fs::is_regular_file(home.roles() / "b" / "config.json"));

  write_file(home.roles() / "c", "a file where the role folder should be");
  // rfind with position 0 tests for a prefix. The system's reason after it is left open, unlike in
  // the two checks above.
  EXPECT_EQ(store.save_role_config(sample_role("c")).error().rfind("创建角色目录失败: ", 0), 0u);
}

TEST_F(RoleStoreTest, CreateSetsTheStoresSecondsAndRefusesAnExistingFolder) {
  auto role = sample_role("r1", "提示词");
  role.created_at = 1700000000123;  // the page's milliseconds
  role.updated_at = 1;
  // The clock is read before and after the call and the stamp must lie between the two. An
  // equality check would fail whenever a second ticks over during create_role.
  const auto before = now_seconds();
  auto created = store.create_role(role);
  ASSERT_TRUE(created) << created.error();
  // Both sides are whole seconds rounded down, so a stamp taken in the same second compares equal
  // and passes. The 1700000000123 passed in would fail the upper bound.
  EXPECT_GE(created->created_at, before);
  EXPECT_LE(created->created_at, now_seconds());
  EXPECT_EQ(created->updated_at, created->created_at);
  EXPECT_EQ(created->system_prompt, "提示词");
  EXPECT_EQ(store.get_role_by_id("r1"), *created);

  const std::string stored = read_file(home.roles() / "r1" / "config.json");
  // Name and prompt both differ from the stored role, so overwriting either file would show in the
  // two reads below.
  auto again = sample_role("r1", "另一个");
  again.name = "另一个";
  EXPECT_EQ(store.create_role(again).error(), "角色ID已存在: r1");
  EXPECT_EQ(read_file(home.roles() / "r1" / "config.json"), stored);
  EXPECT_EQ(read_file(home.roles() / "r1" / "SOUL.md"), "提示词");
}

TEST_F(RoleStoreTest, UpdateKeepsCreatedAtFromDiskAndRefusesUnknownRoles) {
  write_config("r1", 1600000000);
  auto role = sample_role("r1");
  // Neither this 42 nor the current time may reach created_at; the 1600000000 already in
  // config.json has to win.
  role.created_at = 42;
  role.description = "新的描述";
  const auto before = now_seconds();
  auto updated = store.update_role("r1", role);
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_EQ(updated->created_at, 1600000000);
  EXPECT_GE(updated->updated_at, before);
  EXPECT_EQ(store.get_role_by_id("r1")->description, "新的描述");

  EXPECT_EQ(store.update_role("nobody", sample_role("nobody")).error(), "角色不存在: nobody");
  // A refused update must not create the folder as a side effect, or a later create_role with that
  // id would be refused.
  EXPECT_FALSE(fs::exists(home.roles() / "nobody"));
}

TEST_F(RoleStoreTest, PromptLivesInSoulMdAndAHandEditWins) {
  ASSERT_TRUE(store.create_role(sample_role("r1", "第一版")));
  EXPECT_EQ(read_file(home.roles() / "r1" / "SOUL.md"), "第一版");
  // The key stays in config.json with an empty value, so the text has one home and the two files
  // cannot disagree.
  EXPECT_NE(read_file(home.roles() / "r1" / "config.json").find("\"system_prompt\": \"\""), std::string::npos);

  write_file(home.roles() / "r1" / "SOUL.md", "手改的");
  EXPECT_EQ(store.get_all_roles().value().at(0).system_prompt, "手改的");

  // Clearing the prompt empties the file rather than leaving the old text to win.
  ASSERT_TRUE(store.update_role("r1", sample_role("r1", "")));
  EXPECT_EQ(read_file(home.roles() / "r1" / "SOUL.md"), "");
  EXPECT_EQ(store.get_role_by_id("r1")->system_prompt, "");
}

TEST_F(RoleStoreTest, ListsNewestFirstAndKeepsListingOrderForEqualTimes) {
  write_config("old", 100);
  write_config("new", 300);
  write_config("same-a", 200);
  write_config("same-b", 200);
  write_config("same-c", 200);
  // The order of directory_iterator is unspecified, so the expected order of the equal times is
  // read from the same folder instead of being assumed alphabetical.
  std::vector<std::string> same_in_listing;
  for (const auto& entry : fs::directory_iterator(home.roles())) {
    if (entry.path().filename().string().starts_with("same-")) {
      same_in_listing.push_back(entry.path().filename().string());
    }
  }

  std::vector<std::string> ids;
  // Held in a variable because looping directly over value() of a temporary result would, before
  // C++23, walk a list that is already destroyed.
  const auto roles = store.get_all_roles().value();
  for (const auto& role : roles) ids.push_back(role.id);
  // Times run 300, then three times 200, then 100. The middle three must keep their listing order,
  // which a sort that is not stable could break.
  std::vector<std::string> expected{"new"};
  expected.insert(expected.end(), same_in_listing.begin(), same_in_listing.end());
  expected.push_back("old");
  EXPECT_EQ(ids, expected);
}

TEST_F(RoleStoreTest, DamagedFoldersAreInvisibleButStillBlockCreateAndCanBeDeleted) {
  struct Case {
    const char* id;
    const char* config;  // nullptr: no config.json at all
    bool listed;
  };
  // One kind of damage per entry: no file, cut-off JSON, a missing required field, a fractional
  // time and a repeated key. The last entry is the counterexample: an unknown key is ignored and
  // the role is listed.
  const Case cases[] = {
      {"no-config", nullptr, false},
      {"not-json", "{\"id\": ", false},
      {"no-description",
       R"({"id":"no-description","name":"n","icon":"i","system_prompt":"","mcp_servers":[],"allowed_tools":[],"disallowed_tools":[],"created_at":1,"updated_at":1})",
       false},
      {"float-time",
       R"({"id":"float-time","name":"n","description":"","icon":"i","system_prompt":"","mcp_servers":[],"allowed_tools":[],"disallowed_tools":[],"created_at":1.5,"updated_at":1})",
       false},
      {"twice",
       R"({"id":"twice","name":"n","name":"m","description":"","icon":"i","system_prompt":"","mcp_servers":[],"allowed_tools":[],"disallowed_tools":[],"created_at":1,"updated_at":1})",
       false},
      {"extra-key",
       R"({"id":"extra-key","name":"n","description":"","icon":"i","system_prompt":"","greeting":null,"mcp_servers":[],"allowed_tools":[],"disallowed_tools":[],"theme":null,"created_at":1,"updated_at":1,"color":"red"})",
       true},
  };
  for (const auto& c : cases) {
    fs::create_directories(home.roles() / c.id);
    if (c.config != nullptr) write_file(home.roles() / c.id / "config.json", c.config);
  }
  // A plain file next to the role folders; the listing still has to succeed with it there.
  write_file(home.roles() / "stray-file.json", "{}");

  // Loading by id gives the exact reason, while the listing further down drops the same folders
  // without an error.
  EXPECT_EQ(store.load_role_config("no-description").error(), "解析角色配置失败: missing field `description`");
  EXPECT_EQ(store.load_role_config("no-config").error(), "角色配置不存在: no-config");
  EXPECT_EQ(store.load_role_config("twice").error(), "解析角色配置失败: duplicate field `name`");

  std::vector<std::string> listed;
  const auto roles = store.get_all_roles().value();
  for (const auto& role : roles) listed.push_back(role.id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Counting, rather than looking for presence, would also catch a role listed twice.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), c.id), c.listed ? 1 : 0);
    EXPECT_EQ(store.get_role_by_id(c.id).has_value(), c.listed);
    if (c.listed) continue;
    // Update needs a readable role, but create looks at whether the folder exists, so the same id
    // is "not there" for one and "already there" for the other. Delete comes last because the two
    // refusals depend on the folder.
    EXPECT_EQ(store.update_role(c.id, sample_role(c.id)).error(), "角色不存在: " + std::string(c.id));
    EXPECT_EQ(store.create_role(sample_role(c.id)).error(), "角色ID已存在: " + std::string(c.id));
    EXPECT_TRUE(store.delete_role(c.id));
    EXPECT_FALSE(fs::exists(home.roles() / c.id));
  }
}

TEST_F(RoleStoreTest, DeleteRemovesTheWholeFolder) {
  ASSERT_TRUE(store.create_role(sample_role("r1", "提示词")));
  write_file(home.roles() / "r1" / "icon.png", "png bytes");
  // A nested folder with a file the store never wrote: deletion has to be recursive and not
  // limited to known names.
  write_file(home.roles() / "r1" / "notes" / "anything.txt", "x");
  ASSERT_TRUE(store.delete_role("r1"));
  EXPECT_FALSE(fs::exists(home.roles() / "r1"));
  EXPECT_EQ(store.delete_role("r1").error(), "角色不存在: r1");
}

TEST(RoleStoreListingTest, AbsentRolesFolderListsNothingAndStaysAbsent) {
  RoleHome home;
  // initialize() is deliberately not called here. Reading must treat the absent folder as an empty
  // list and must not create it, nor its parents.
  RoleManager store(home.roles());
  EXPECT_TRUE(store.get_all_roles().value().empty());
  EXPECT_FALSE(store.get_role_by_id("r1"));
  EXPECT_FALSE(fs::exists(home.per_user()));
  EXPECT_EQ(get_roles_dir().value(), home.roles());
}

// Ids come from the page and from old files; none of these may name anything but one folder inside
// the roles folder.
TEST_F(RoleStoreTest, HostileIdsTouchNothing) {
  // The NUL case passes its length, since the literal alone would end at "a". "r1/.." and "./r1"
  // lead to the roles folder itself and to an existing role, so checking that the result stays
  // inside the roles folder would not be enough.
  const std::string hostile[] = {"", ".", "..", "../victim", "../../escaped", "a/b", "/tmp", "a\\b",
                                 std::string("a\0b", 3), "r1/..", "./r1"};
  // The roles folder is role/user under per_user(), so the id "../victim" would resolve to exactly
  // this folder. It holds a valid config, so a lookup that climbed out would succeed and be
  // noticed.
  const fs::path victim = home.per_user() / "role" / "victim";
  write_file(victim / "config.json", config_file_text(sample_role("victim")).value());
  ASSERT_TRUE(store.create_role(sample_role("r1")));
  const std::string r1_config = read_file(home.roles() / "r1" / "config.json");

  for (const auto& id : hostile) {
    SCOPED_TRACE("id \"" + id + "\"");
    EXPECT_FALSE(is_plain_folder_name(id));
    EXPECT_EQ(store.create_role(sample_role(id)).error(), invalid_role_id(id));
    // The id reaches update_role twice, as the argument and inside the role. This line and the
    // next spoil one of them at a time, so checking just one is not enough.
    EXPECT_EQ(store.update_role(id, sample_role("r1")).error(), "角色不存在: " + id);
    EXPECT_EQ(store.update_role("r1", sample_role(id)).error(), "角色不存在: " + id);
    EXPECT_EQ(store.delete_role(id).error(), "角色不存在: " + id);
    EXPECT_FALSE(store.get_role_by_id(id));
    EXPECT_FALSE(store.load_role_config(id));
    EXPECT_FALSE(store.save_role_config(sample_role(id)));
    EXPECT_FALSE(store.get_role_icon_path(id, "icon.png"));
  }
  EXPECT_TRUE(fs::exists(victim / "config.json"));
  // Beyond the refusals, the disk is compared: no new neighbours, no new role folders, and r1 byte
  // for byte as before.
  EXPECT_EQ(names_in(home.per_user() / "role"), (std::set<std::string>{"user", "victim"}));
  EXPECT_EQ(names_in(home.roles()), (std::set<std::string>{"r1"}));
  EXPECT_EQ(read_file(home.roles() / "r1" / "config.json"), r1_config);

  // The rule must not be too strict either. Three dots are an ordinary name, unlike one or two,
  // and spaces, a leading dot and non-ASCII text are accepted.
  for (const char* plain : {"3f2b8c1e-9a4d-4e7f-8b6a-1c2d3e4f5a6b", "中文角色", "...", ".hidden", "a b"}) {
    EXPECT_TRUE(is_plain_folder_name(plain)) << plain;
  }
  // The role id is fine here; the file name is what climbs out, so it needs a check of its own.
  EXPECT_FALSE(store.get_role_icon_path("r1", "../icon.png"));
}

}  // namespace
}  // namespace tol_vane_desktop_lib::role
