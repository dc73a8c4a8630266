// The role commands as the page calls them: argument keys, reply shapes and failure texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "fifo.hpp"
#include "role/files.hpp"
#include "role/path_rules.hpp"
#include "role/types.hpp"
#include "role_home.hpp"
#include "utils/base64.hpp"

namespace tol_vane_desktop_lib::role {
namespace {

namespace fs = std::filesystem;
using tolvane_test::read_file;
using tolvane_test::write_file;

// Sends each role command by name, with JSON arguments as text, through a real dispatcher and
// checks the value or rejection text that comes back. Many tests then look at the disk as well,
// under a home folder made for that one test. The members are built in order, so HOME already
// points at the temporary folder when the dispatcher and its commands are set up. Within a test
// the calls build on each other: a role or icon stored by one command is what the next one reads,
// changes or refuses.
class RoleCommandsTest : public ::testing::Test {
 protected:
  tolvane_test::RoleHome home;
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};

  // Waits for the answer, so the command has finished before the test looks at the disk or sends
  // the next one. The ok flag tells whether value holds a result or a rejection text.
  Answer run(const std::string& command, const Json& args) {
    return tolvane_test::call(dispatcher, command, args.dump()).wait();
  }

  // The page's record: camelCase never reaches inside it, and its timestamps are milliseconds.
  static Json page_role(const std::string& id, const std::string& prompt = "提示词") {
    auto role = tolvane_test::sample_role(id, prompt);
    // Deliberately in milliseconds: a store that copied the page's times instead of setting its
    // own would show 1700000000123 where about 1700000000 is expected.
    role.created_at = 1700000000123;
    role.updated_at = 1700000000123;
    return to_json(role);
  }
};

// One role's whole life in order; every step relies on the state the one before it left on disk.
TEST_F(RoleCommandsTest, CreateListUpdateAndDelete) {
  auto created = run("create_custom_role", {{"role", page_role("r1")}});
  ASSERT_TRUE(created.ok) << created.value.dump();
  // Collects the keys in the order they arrive, because the order is part of the reply. Sorted
  // keys would put allowed_tools first and fail here.
  std::vector<std::string> keys;
  for (const auto& [key, value] : created.value.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "description", "icon", "system_prompt", "greeting",
                                            "mcp_servers", "allowed_tools", "disallowed_tools", "theme",
                                            "created_at", "updated_at"}));
  EXPECT_EQ(created.value["system_prompt"], "提示词");
  EXPECT_TRUE(created.value["greeting"].is_null());
  EXPECT_TRUE(created.value["theme"].is_null());
  // The limit lies between the two units: a present-day time is about 1.7 thousand million in
  // seconds, far below it, and 1700000000123 in milliseconds, far above it.
  EXPECT_LT(created.value["created_at"].get<std::int64_t>(), 100000000000);  // seconds, not the page's ms

  // Reading and listing must give back exactly what the create answered, so the reply has to match
  // what was stored, down to the timestamps and nulls.
  EXPECT_EQ(run("get_custom_role", {{"id", "r1"}}).value, created.value);
  EXPECT_EQ(run("get_custom_roles", Json::object()).value, Json::array({created.value}));

  Json changed = page_role("r1", "新提示词");
  changed["greeting"] = "欢迎";
  // Leaves out border and active_indicator, which are optional; the reply has to spell both out as
  // null.
  changed["theme"] = {{"bg", "bg-rose-50"}, {"text", "text-rose-900"}, {"icon_bg", "bg-rose-100"}};
  auto updated = run("update_custom_role", {{"id", "r1"}, {"role", changed}});
  ASSERT_TRUE(updated.ok) << updated.value.dump();
  // The update sends the page's millisecond created_at, yet the stored one from the creation must
  // survive.
  EXPECT_EQ(updated.value["created_at"], created.value["created_at"]);
  // Compares the dumped text rather than the values, which pins the key order too: border comes
  // back between text and icon_bg although it was never sent.
  EXPECT_EQ(updated.value["theme"].dump(),
            R"({"bg":"bg-rose-50","text":"text-rose-900","border":null,"icon_bg":"bg-rose-100","active_indicator":null})");
  EXPECT_EQ(run("get_custom_role", {{"id", "r1"}}).value["system_prompt"], "新提示词");

  auto deleted = run("delete_custom_role", {{"id", "r1"}});
  EXPECT_TRUE(deleted.ok);
  EXPECT_TRUE(deleted.value.is_null());
  // A role that is not there is a successful null for a read, whereas update and delete reject it.
  EXPECT_TRUE(run("get_custom_role", {{"id", "r1"}}).value.is_null());
  EXPECT_EQ(run("get_custom_roles", Json::object()).value, Json::array());
}

// Listing is not a pure read: on a new home it makes the folder and answers an empty array, not an
// error.
TEST_F(RoleCommandsTest, ListingCreatesTheRolesFolder) {
  ASSERT_FALSE(fs::exists(home.roles()));
  auto listed = run("get_custom_roles", Json::object());
  EXPECT_TRUE(listed.ok);
  EXPECT_EQ(listed.value, Json::array());
  EXPECT_TRUE(fs::is_directory(home.roles()));
}

TEST_F(RoleCommandsTest, RefusalsReachThePageAsTheirTexts) {
  // This role makes the duplicate create below fail, and it is the one that must still stand alone
  // at the end.
  ASSERT_TRUE(run("create_custom_role", {{"role", page_role("r1")}}).ok);
  // Each of these three records is spoiled in one place only, so the rejection text can come from
  // no other field.
  Json no_created_at = page_role("x");
  no_created_at.erase("created_at");
  Json float_time = page_role("x");
  float_time["updated_at"] = 1.5;
  Json bad_theme = page_role("x");
  bad_theme["theme"] = {{"bg", "bg-a"}};

  struct Case {
    const char* command;
    Json args;
    Json answer;  // the rejection text, or the value for a success
    bool ok = false;
  };
  // An id that would leave the roles folder is called invalid only by create. Update and delete
  // answer that the role does not exist, and a read answers null. The later rows fail before any
  // role is touched, while arguments are decoded: top-level keys must be camelCase, so role_id
  // counts as a missing roleId, and errors inside the record name the path to the field, such as
  // theme.
  const Case cases[] = {
      {"create_custom_role", {{"role", page_role("r1")}}, "角色ID已存在: r1"},
      {"create_custom_role", {{"role", page_role("../r1")}}, "无效的角色ID: ../r1"},
      {"update_custom_role", {{"id", "ghost"}, {"role", page_role("ghost")}}, "角色不存在: ghost"},
      {"update_custom_role", {{"id", "../r1"}, {"role", page_role("r1")}}, "角色不存在: ../r1"},
      {"delete_custom_role", {{"id", "ghost"}}, "角色不存在: ghost"},
      {"delete_custom_role", {{"id", ".."}}, "角色不存在: .."},
      {"get_custom_role", {{"id", "ghost"}}, nullptr, true},
      {"get_custom_role", {{"id", "../user/r1"}}, nullptr, true},
      {"create_custom_role", Json::object(),
       "invalid args `role` for command `create_custom_role`: missing required key `role`"},
      {"create_custom_role", {{"role", no_created_at}},
       "invalid args `role` for command `create_custom_role`: missing field `created_at`"},
      {"create_custom_role", {{"role", float_time}},
       "invalid args `role` for command `create_custom_role`: updated_at: invalid type: floating point `1.5`, "
       "expected i64"},
      {"create_custom_role", {{"role", bad_theme}},
       "invalid args `role` for command `create_custom_role`: theme: missing field `text`"},
      {"create_custom_role", {{"role", "r1"}},
       "invalid args `role` for command `create_custom_role`: invalid type: string \"r1\", expected struct "
       "CustomRole"},
      {"update_custom_role", {{"role", page_role("r1")}},
       "invalid args `id` for command `update_custom_role`: missing required key `id`"},
      {"delete_custom_role", {{"id", 7}},
       "invalid args `id` for command `delete_custom_role`: invalid type: integer `7`, expected a string"},
      {"save_role_icon", {{"role_id", "r1"}, {"imageData", "data:image/png;base64,AAAA"}},
       "invalid args `roleId` for command `save_role_icon`: missing required key `roleId`"},
      {"save_role_icon", {{"roleId", "r1"}, {"image_data", "data:image/png;base64,AAAA"}},
       "invalid args `imageData` for command `save_role_icon`: missing required key `imageData`"},
      {"read_role_icon", {{"icon_path", "role/user/r1/icon.png"}},
       "invalid args `iconPath` for command `read_role_icon`: missing required key `iconPath`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto answer = run(c.command, c.args);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.value, c.answer);
  }
  // Still just r1: none of the refused calls added, removed or renamed a role.
  EXPECT_EQ(run("get_custom_roles", Json::object()).value.size(), 1u);
}

TEST_F(RoleCommandsTest, SavesIconsByTheDataUrlHeader) {
  // The zero byte and 0xff catch code that treats the image as text: a C string would stop after
  // four bytes.
  const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0, 1, 2, 0xff};
  const std::string payload = utils::base64_encode(bytes);
  struct Case {
    const char* header;
    const char* file;
  };
  // Only jpeg and jpg lead to icon.jpg. Every other header here, even webp, gif or one without a
  // media type, is stored as icon.png with its bytes unchanged.
  const Case cases[] = {
      {"data:image/png;base64", "icon.png"},   {"data:image/jpeg;base64", "icon.jpg"},
      {"data:image/jpg;base64", "icon.jpg"},   {"data:image/webp;base64", "icon.png"},
      {"data:image/gif;base64", "icon.png"},   {"data:;base64", "icon.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // Clears the folder between rounds; otherwise an icon.png from an earlier case could satisfy
    // the read below.
    fs::remove_all(home.roles() / "r1");
    auto answer = run("save_role_icon", {{"roleId", "r1"}, {"imageData", std::string(c.header) + "," + payload}});
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, "role/user/r1/" + std::string(c.file));
    EXPECT_EQ(read_file(home.roles() / "r1" / c.file), std::string(bytes.begin(), bytes.end()));
  }
  // The folder need not hold a role yet, and saving an icon makes none.
  EXPECT_TRUE(run("get_custom_role", {{"id", "r1"}}).value.is_null());
}

TEST_F(RoleCommandsTest, RefusesIconDataThatIsNotADataUrl) {
  struct Case {
    const char* role_id;
    const char* image_data;
    // Just the start of the text, since the decoder adds its own detail after the colon.
    const char* answer_prefix;
  };
  // The data must split at a comma into exactly two parts: none, as in the bare payload, or two,
  // as in AAAA,AAAA, is a format error. Only then is the payload decoded, where a missing
  // character, a blank or too much padding fails. The last two rows carry good image data, so only
  // the role id can be at fault.
  const Case cases[] = {
      {"r1", "iVBORw0KGgo=", "无效的图片数据格式"},
      {"r1", "data:image/png;base64,AAAA,AAAA", "无效的图片数据格式"},
      {"r1", "", "无效的图片数据格式"},
      {"r1", "data:image/png;base64,AAA", "Base64解码失败: "},
      {"r1", "data:image/png;base64,AA AA", "Base64解码失败: "},
      {"r1", "data:image/png;base64,A===", "Base64解码失败: "},
      {"../r1", "data:image/png;base64,AAAA", "无效的角色ID: ../r1"},
      {"r1/../../..", "data:image/png;base64,AAAA", "无效的角色ID: r1/../../.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role_id) + " " + c.image_data);
    auto answer = run("save_role_icon", {{"roleId", c.role_id}, {"imageData", c.image_data}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value.get<std::string>().rfind(c.answer_prefix, 0), 0u) << answer.value.dump();
  }
  // The header is not checked for being a data URL: x passes as one, and the failure comes from
  // the payload, whose first character, an exclamation mark, is byte 33.
  EXPECT_EQ(run("save_role_icon", {{"roleId", "r1"}, {"imageData", "x,!!!!"}}).value,
            "Base64解码失败: invalid byte 33 at offset 0");
  // This is where ../r1 would land, one level above the roles folder. Failed saves must also leave
  // no empty r1 folder behind.
  EXPECT_FALSE(fs::exists(home.per_user() / "role" / "r1"));
  EXPECT_FALSE(fs::exists(home.roles() / "r1"));
}

TEST_F(RoleCommandsTest, ReadsIconsWithTheMediaTypeOfTheReference) {
  // The same bytes go into every file, so the media type in the answer can only come from the file
  // name. The hex escape ends at P, which is no hex digit.
  const std::string png = "\x89PNG data";
  const std::string encoded = utils::base64_encode(png);
  for (const char* file : {"role/user/r1/icon.png", "role-icons/a.jpg", "role-icons/a.jpeg", "role-icons/a.JPG",
                           "role-icons/a.gif", "role-icons/noext", "./role-icons/a.jpg"}) {
    write_file(home.per_user() / file, png);
  }
  struct Case {
    const char* reference;
    const char* media_type;
  };
  // The extension is compared with its case: .jpg and .jpeg give image/jpeg, while .JPG, .gif and
  // no extension at all fall back to image/png.
  const Case cases[] = {
      {"role/user/r1/icon.png", "image/png"}, {"role-icons/a.jpg", "image/jpeg"},
      {"role-icons/a.jpeg", "image/jpeg"},    {"role-icons/a.JPG", "image/png"},
      {"role-icons/a.gif", "image/png"},      {"role-icons/noext", "image/png"},
      {"./role-icons/a.jpg", "image/jpeg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    auto answer = run("read_role_icon", {{"iconPath", c.reference}});
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, "data:" + std::string(c.media_type) + ";base64," + encoded);
  }

  // What the icon command saves reads back as the page sent it.
  const std::string sent = "data:image/jpeg;base64," + utils::base64_encode(std::string_view("jpeg bytes"));
  // Jpeg survives the round trip because it is stored as icon.jpg, which reads back as image/jpeg.
  // A webp icon would not: it is stored as icon.png and would come back labelled image/png.
  auto saved = run("save_role_icon", {{"roleId", "r2"}, {"imageData", sent}});
  EXPECT_EQ(run("read_role_icon", {{"iconPath", saved.value}}).value, sent);
}

TEST_F(RoleCommandsTest, ReadsNoIconOutsideThePerUserFolder) {
  // The target really exists, so a reference that got out would succeed and show up as a failed
  // test, not pass as a missing file.
  write_file(home.home / "secret.png", "secret");
  write_file(home.per_user() / "role-icons" / "a.png", "icon");
  // Two kinds of link: one in place of the file, one in place of a folder on the way to it.
  // Neither has a ".." that a check of the text alone could catch.
  fs::create_symlink(home.home / "secret.png", home.per_user() / "role-icons" / "link.png");
  fs::create_directory_symlink(home.home.path(), home.per_user() / "role-icons" / "home-link");
  // The entry with the zero byte needs its length, 16 + 1 + 17 = 34; without it the string would
  // end at role-icons/a.png, a readable icon. Cut off at that byte by a C call, the reference
  // would wrongly open that icon.
  const std::string refused[] = {
      "role-icons/missing.png",
      "../secret.png",
      "role-icons/../../secret.png",
      "role-icons/../a.png/..",
      "role-icons/../role-icons/a.png",  // stays inside, but ".." is refused as such
      (home.home / "secret.png").string(),
      "/etc/passwd",
      "",
      std::string("role-icons/a.png\0/../../secret.png", 34),
      "role-icons/link.png",
      "role-icons/home-link/secret.png",
  };
  for (const auto& reference : refused) {
    SCOPED_TRACE(reference);
    auto answer = run("read_role_icon", {{"iconPath", reference}});
    EXPECT_FALSE(answer.ok);
    // One text for every reason, so the page cannot learn from the answer whether a file outside
    // the folder exists.
    EXPECT_EQ(answer.value, "图标文件不存在: " + reference);
  }
  // The counter-check: a plain reference in the same folder still works, so the refusals above are
  // due to the references themselves.
  EXPECT_TRUE(run("read_role_icon", {{"iconPath", "role-icons/a.png"}}).ok);
}

// The rule names a file; the read opens it a moment later. A folder on the way swapped for a link
// in between would lead the open out of the per-user folder: the open descriptor tells.
TEST_F(RoleCommandsTest, AFolderSwappedForALinkBetweenCheckAndOpenIsCaught) {
  // Both file names exist in the decoy, so after the swap the open succeeds and only the check on
  // the descriptor can notice.
  write_file(home.home / "decoy" / "a.png", "secret");
  write_file(home.home / "decoy" / "icon.png", "secret");
  struct Case {
    const char* reference;
    const char* swapped;  // below the per-user folder; "" for none
  };
  // The first case swaps nothing and must be accepted; a check that refused everything would fail
  // on it.
  const Case cases[] = {
      {"role-icons/a.png", ""},
      {"role-icons/a.png", "role-icons"},
      {"role/user/r1/icon.png", "role/user/r1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " with " + c.swapped + " swapped");
    write_file(home.per_user() / c.reference, "icon");
    // Has to run before the swap, while the folders are still real, to get a path that passed the
    // rule.
    const auto file = icon_reference_file(home.per_user(), c.reference);
    ASSERT_TRUE(file.has_value());
    const bool swap = *c.swapped != '\0';
    const fs::path swapped = home.per_user() / c.swapped;
    if (swap) {
      // Moved aside rather than deleted, so that the real folder can be put back after the check.
      fs::rename(swapped, swapped.string() + "-before");
      fs::create_directory_symlink(home.home / "decoy", swapped);
    }

    const auto opened = open_for_reading(*file);
    ASSERT_TRUE(opened) << opened.error();
    // Judges the file that was actually opened, not its path, which still looks the same after the
    // swap.
    EXPECT_EQ(opened_within(opened->get(), home.per_user()), !swap);

    if (swap) {
      // Removes the link itself and leaves the decoy behind it for the next case.
      fs::remove(swapped);
      fs::rename(swapped.string() + "-before", swapped);
    }
  }
}

// A FIFO where the store or the icon command reads a file (left there by hand or by another
// program) must not hold the command: it is no file to read.
TEST_F(RoleCommandsTest, NoCommandWaitsOnAFifoInPlaceOfAFile) {
  ASSERT_TRUE(run("create_custom_role", {{"role", page_role("r1")}}).ok);
  ASSERT_TRUE(run("create_custom_role", {{"role", page_role("r2")}}).ok);
  // Frees the two names for the FIFOs: the prompt file of r1 and the configuration of r2, so each
  // of the files a role is read from is blocked once.
  fs::remove(home.roles() / "r1" / "SOUL.md");
  fs::remove(home.roles() / "r2" / "config.json");
  fs::create_directories(home.per_user() / "role-icons");
  // Opening a FIFO for reading normally blocks until a writer opens it, which would hang the
  // command without an error.
  const tolvane_test::UnansweredFifo prompt(home.roles() / "r1" / "SOUL.md");
  const tolvane_test::UnansweredFifo config(home.roles() / "r2" / "config.json");
  const tolvane_test::UnansweredFifo icon(home.per_user() / "role-icons" / "f.png");
  struct Case {
    const char* command;
    Json args;
    Json answer;
    bool ok;
  };
  // The icon read reports why it failed. A role with a FIFO for either file counts as absent
  // instead: null when asked for by id, and left out of the list without making the listing fail.
  const Case cases[] = {
      {"read_role_icon", {{"iconPath", "role-icons/f.png"}}, "读取图标失败: not a regular file", false},
      {"get_custom_role", {{"id", "r1"}}, nullptr, true},
      {"get_custom_role", {{"id", "r2"}}, nullptr, true},
      {"get_custom_roles", Json::object(), Json::array(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    const auto answer = run(c.command, c.args);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.value, c.answer);
  }
  EXPECT_FALSE(prompt.released() || config.released() || icon.released());
}

}  // namespace
}  // namespace tol_vane_desktop_lib::role
