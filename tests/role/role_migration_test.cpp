// Moving the old single roles file into role folders, once.
#include "role/migration.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "fifo.hpp"
#include "role/manager.hpp"
#include "role_home.hpp"

namespace tol_vane_desktop_lib::role {
namespace {

namespace fs = std::filesystem;
using tolvane_test::read_file;
using tolvane_test::sample_role;
using tolvane_test::write_file;

// Writes an old custom-roles.json into a temporary home, runs the migration with its output
// captured, and compares the printed lines, the role folders and the old file's fate. The
// migration takes no path, so it finds the file through HOME, which the fixture has to set first.
// Success renames the old file to a backup, or deletes it when it lists no roles, so a later run
// finds nothing to do. Roles that fail are reported on stderr without failing the run; an old file
// that cannot be read or parsed fails it and stays.
struct Console {
  std::string out;
  std::string error;
};

class RoleMigrationTest : public ::testing::Test {
 protected:
  tolvane_test::RoleHome home;
  // Built from home, so home must stay declared above these two paths.
  fs::path legacy = home.per_user() / "custom-roles.json";
  fs::path backup = home.per_user() / "custom-roles.json.backup";

  // An empty list still writes a file, with an empty roles array; that is a different case from
  // having no file.
  void write_legacy(const std::vector<CustomRole>& roles) {
    Json file = {{"version", "1.0"}, {"roles", Json::array()}};
    for (const auto& role : roles) file["roles"].push_back(to_json(role));
    write_file(legacy, file.dump(2));
  }

  Result<void> migrate(Console& console) {
    // Both captures must be ended again before returning, whatever the result: GoogleTest allows
    // one capture per stream at a time, and some tests migrate twice.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto result = migrate_legacy_roles();
    console.out = testing::internal::GetCapturedStdout();
    console.error = testing::internal::GetCapturedStderr();
    return result;
  }

  // Opens a new manager for each lookup, so the answer comes from what the migration left on disk.
  std::optional<CustomRole> stored(const std::string& id) { return RoleManager(home.roles()).get_role_by_id(id); }
};

CustomRole with_icon(std::string id, std::string name, std::string icon, std::string prompt = "") {
  auto role = sample_role(std::move(id), std::move(prompt));
  role.name = std::move(name);
  role.icon = std::move(icon);
  // A second in 2020, well before any test run, so a time set by the store can be told from one
  // carried over.
  role.created_at = 1600000000;
  role.updated_at = 1600000000;
  return role;
}

TEST_F(RoleMigrationTest, WithoutAnOldFileDoesNothing) {
  Console console;
  ASSERT_TRUE(migrate(console));
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.error, "");
  // Not even the per-user folder may appear when there is nothing to migrate.
  EXPECT_FALSE(fs::exists(home.per_user()));
}

TEST_F(RoleMigrationTest, AnEmptyOldFileIsDeletedWithoutBackup) {
  write_legacy({});
  Console console;
  ASSERT_TRUE(migrate(console));
  EXPECT_EQ(console.out,
            "[Role Migration] 发现旧的角色配置文件，开始迁移...\n"
            "[Role Migration] 没有需要迁移的角色\n");
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_FALSE(fs::exists(home.roles()));
}

TEST_F(RoleMigrationTest, MovesRolesAndTheirIconsThenKeepsABackup) {
  write_file(home.per_user() / "role-icons" / "seller.webp", "webp bytes");
  write_file(home.per_user() / "role-icons" / "plain", "no extension");
  // One role for each kind of icon: an emoji, a file with an extension, a reference whose file is
  // gone, and a file without an extension.
  write_legacy({
      with_icon("a", "表情角色", "🤖", "旧提示词"),
      with_icon("b", "图标角色", "role-icons/seller.webp"),
      with_icon("c", "丢图角色", "role-icons/gone.png"),
      with_icon("d", "无扩展名", "role-icons/plain"),
  });
  Console console;
  ASSERT_TRUE(migrate(console));
  EXPECT_EQ(console.out,
            "[Role Migration] 发现旧的角色配置文件，开始迁移...\n"
            "[Role Migration] ✓ 迁移角色: 表情角色 (a)\n"
            "[Role Migration] ✓ 迁移角色: 图标角色 (b)\n"
            "[Role Migration] ✓ 迁移角色: 丢图角色 (c)\n"
            "[Role Migration] ✓ 迁移角色: 无扩展名 (d)\n"
            "[Role Migration] 迁移完成: 成功 4, 失败 0\n"
            "[Role Migration] 旧配置已备份到: \"" + backup.string() + "\"\n");
  // The lost icon of c is no failure: the role is counted among the four and nothing is reported.
  EXPECT_EQ(console.error, "");

  EXPECT_EQ(stored("a")->icon, "🤖");
  EXPECT_EQ(stored("a")->system_prompt, "旧提示词");
  EXPECT_GT(stored("a")->created_at, 1600000000);  // the store's own second
  // A copied icon keeps its extension, here .webp, and the role's reference is rewritten to the
  // new place. Without an extension, as for d, the copy is named icon.png.
  EXPECT_EQ(stored("b")->icon, "role/user/b/icon.webp");
  EXPECT_EQ(read_file(home.roles() / "b" / "icon.webp"), "webp bytes");
  // Role b has no prompt, and an empty prompt makes no file.
  EXPECT_FALSE(fs::exists(home.roles() / "b" / "SOUL.md"));
  // With nothing to copy, the old reference is kept as it was.
  EXPECT_EQ(stored("c")->icon, "role-icons/gone.png");
  EXPECT_EQ(stored("d")->icon, "role/user/d/icon.png");
  EXPECT_EQ(read_file(home.roles() / "d" / "icon.png"), "no extension");

  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(backup));
  Console again;
  ASSERT_TRUE(migrate(again));
  EXPECT_EQ(again.out, "");
}

TEST_F(RoleMigrationTest, ACraftedIconPathCopiesNothing) {
  // A real file, so a copy that followed the path or the link would succeed and be seen below.
  write_file(home.home / ".ssh" / "id_ed25519", "PRIVATE KEY");
  fs::create_directories(home.per_user() / "role-icons");
  fs::create_symlink(home.home / ".ssh" / "id_ed25519", home.per_user() / "role-icons" / "key.png");
  // Both icons begin with role-icons/, as a genuine one does. The first climbs from there to the
  // per-user folder, then to home, and down into .ssh; the second is a link.
  write_legacy({
      with_icon("a", "越界", "role-icons/../../.ssh/id_ed25519"),
      with_icon("b", "链接", "role-icons/key.png"),
  });
  Console console;
  ASSERT_TRUE(migrate(console));
  for (const char* id : {"a", "b"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(stored(id));
    // The roles themselves still migrate, with their icon text left alone.
    EXPECT_TRUE(stored(id)->icon.starts_with("role-icons/"));
    for (const auto& entry : fs::directory_iterator(home.roles() / id)) {
      // Matched by the start of the name because the extension would depend on the source: the
      // first path has none and would give icon.png.
      EXPECT_FALSE(entry.path().filename().string().starts_with("icon")) << entry.path();
    }
  }
}

TEST_F(RoleMigrationTest, ARerunAfterAFailedBackupCreatesNoDuplicates) {
  write_file(home.per_user() / "role-icons" / "x.png", "png");
  write_legacy({with_icon("a", "甲", "role-icons/x.png"), with_icon("b", "乙", "✨")});
  // Kept now because the first run moves the file away.
  const std::string old_file = read_file(legacy);
  Console first;
  ASSERT_TRUE(migrate(first));
  const auto a_before = stored("a");

  write_file(legacy, old_file);  // as if the rename had failed
  Console second;
  ASSERT_TRUE(migrate(second));
  // Roles already moved count as successes, not as failures over a taken id.
  EXPECT_NE(second.out.find("[Role Migration] 迁移完成: 成功 2, 失败 0\n"), std::string::npos);
  EXPECT_EQ(RoleManager(home.roles()).get_all_roles().value().size(), 2u);
  // Compares the whole record: a second pass must not put back the old role-icons reference or
  // otherwise rewrite the role.
  EXPECT_EQ(stored("a"), a_before);
}

TEST_F(RoleMigrationTest, AFailedRoleIsReportedAndTheRestGoOn) {
  // Unlike a role already migrated, a folder without a readable role is a failure: the id is
  // taken, but there is nothing to accept as done.
  fs::create_directories(home.roles() / "broken");  // a folder that exists but holds no role
  write_legacy({with_icon("../escape", "越界", "🤖"), with_icon("broken", "坏的", "🤖"), with_icon("ok", "好的", "🤖")});
  Console console;
  ASSERT_TRUE(migrate(console));
  EXPECT_EQ(console.error,
            "[Role Migration] ✗ 迁移失败: 越界 - 无效的角色ID: ../escape\n"
            "[Role Migration] ✗ 迁移失败: 坏的 - 角色ID已存在: broken\n");
  EXPECT_NE(console.out.find("[Role Migration] ✓ 迁移角色: 好的 (ok)\n"), std::string::npos);
  EXPECT_NE(console.out.find("迁移完成: 成功 1, 失败 2\n"), std::string::npos);
  // Where ../escape would end up, counted from the roles folder.
  EXPECT_FALSE(fs::exists(home.per_user() / "role" / "escape"));
  // The old file is retired even with two failures, so those roles are not tried again at the next
  // start and remain only in the backup.
  EXPECT_TRUE(fs::exists(backup));
}

TEST_F(RoleMigrationTest, AnUnreadableOldFileStaysForTheNextStart) {
  struct Case {
    const char* content;
    const char* error;
  };
  // The first two rows are valid JSON with a field missing, and the error says where. The last has
  // a byte that is not UTF-8 and is refused while reading, before any parsing.
  const Case cases[] = {
      {"{\"version\": \"1\"}", "解析旧配置失败: missing field `roles`"},
      {"{\"version\": \"1\", \"roles\": [{\"id\": \"a\"}]}", "解析旧配置失败: roles[0]: missing field `name`"},
      {"not json", "解析旧配置失败: "},
      {"{\"version\": \"\xff\"}", "读取旧配置失败: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    write_file(legacy, c.content);
    Console console;
    auto result = migrate(console);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << result.error();
    // Byte for byte the same, so the roles can still be rescued from it.
    EXPECT_EQ(read_file(legacy), c.content);
    EXPECT_FALSE(fs::exists(backup));
  }
}

// The migration runs before the start-up task goes on: a FIFO in the old file's place must not
// hold it there.
TEST_F(RoleMigrationTest, AFifoInTheOldFilesPlaceIsRefusedAtOnce) {
  fs::create_directories(home.per_user());
  const tolvane_test::UnansweredFifo fifo(legacy);
  Console console;
  auto result = migrate(console);
  ASSERT_FALSE(result);
  // Fails as a read error, before any parsing, and the FIFO is neither removed nor renamed to the
  // backup.
  EXPECT_EQ(result.error(), "读取旧配置失败: not a regular file");
  EXPECT_FALSE(fifo.released());
  EXPECT_TRUE(fs::exists(legacy));
  EXPECT_FALSE(fs::exists(backup));
}

}  // namespace
}  // namespace tol_vane_desktop_lib::role
