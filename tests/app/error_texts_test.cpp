// Error texts never carry a value from outside whole: each quotes at most a short prefix of it and
// says in words what was wrong, for every command of the table and for the arguments' reader.
#include <gtest/gtest.h>

#include <string>

#include "app/commands.hpp"
#include "dispatch_harness.hpp"
#include "fake_app_handle.hpp"
#include "temp_dir.hpp"
#include "types/excerpt.hpp"

namespace tol_vane_desktop_lib {
namespace {

using tolvane_test::call;

// One input and the excerpt expected for it; `what` names the row in a failure message.
struct ExcerptCase {
  const char* what;
  std::string value;
  std::string shown;
};

// Pins the limit to characters rather than bytes, and the ellipsis to values that really were cut.
TEST(ExcerptTest, KeepsTwoHundredCharactersThenAnEllipsis) {
  const std::string a200(200, 'a');
  std::string han200;
  for (int i = 0; i < 200; ++i) han200 += "汉";
  // 200 three-byte characters make 600 bytes and still come back whole. In the stray-byte row,
  // 0xFF takes the 200th place and is kept as it is, while "bc" falls away. That "bc" stands in a
  // literal of its own because both letters are hex digits and would otherwise be read as part of
  // the escape.
  const ExcerptCase cases[] = {
      {"empty", "", ""},
      {"short", "abc", "abc"},
      {"exactly 200", a200, a200},
      {"201", a200 + "b", a200 + "…"},
      {"200 characters of three bytes each", han200, han200},
      {"cut after 200 characters, not bytes", han200 + "汉", han200 + "…"},
      {"a sequence at the cut is not split", std::string(199, 'a') + "😀😀", std::string(199, 'a') + "😀…"},
      {"a stray byte counts as one", std::string(199, 'a') + "\xFF" + "bc", std::string(199, 'a') + "\xFF…"},
      {"a huge value", std::string(10'000'000, 'x'), std::string(200, 'x') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(excerpt(c.value), c.shown) << c.what;
}

// Has to stand before kShown, which is computed from it when the test program starts; within one
// source file such constants are initialised in the order written.
const std::string kHuge(100'000, 'h');
const std::string kShown = excerpt(kHuge);

struct HugeCase {
  const char* command;
  Json args;             // "@" stands for the huge value wherever a string is exactly "@"
  const char* expected;  // the error text with "@" for the excerpt, or nullptr: any short answer
};

// GoogleTest finds this function by its name and the argument's type, and prints the command
// instead of the raw bytes of the struct.
void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.command; }

// Copies the arguments with each marker replaced by the huge value, going down through objects and
// arrays. Only a string that is a marker as a whole is replaced, and keys are left alone. "/@"
// makes an absolute path, and "a/@" a value with a slash near its start.
Json with_huge(const Json& args) {
  if (args.is_string() && args.get<std::string>() == "@") return kHuge;
  if (args.is_string() && args.get<std::string>() == "/@") return "/" + kHuge;
  if (args.is_string() && args.get<std::string>() == "a/@") return "a/" + kHuge;
  // Numbers, booleans, null and other strings pass through; what goes on from here is an object or
  // an array.
  if (!args.is_structured()) return args;
  Json out = args;
  for (auto& [key, value] : out.items()) value = with_huge(value);
  return out;
}

// "@", "/@" or "a/@" in an expected text stands for the excerpt of the value it stands for above.
std::string expected_text(const char* text) {
  std::string out(text);
  // The longest prefix has to come first: "a/@" also contains "/@" and "@", and matching the bare
  // marker would leave "a/" in front of a full excerpt, two characters too many. The excerpt
  // covers prefix and value together, so "/@" becomes "/" and 199 letters before the ellipsis.
  for (const std::string prefix : {"a/", "/", ""}) {
    if (const auto at = out.find(prefix + "@"); at != std::string::npos) {
      return out.replace(at, prefix.size() + 1, excerpt(prefix + kHuge));
    }
  }
  return out;
}

// Fills in every field except the id with a short or empty value, so the id is the only part of
// the role a row varies.
Json role(const char* id) {
  return {{"id", id}, {"name", "n"}, {"description", ""}, {"icon", "i"}, {"system_prompt", ""},
          {"mcp_servers", Json::array()}, {"allowed_tools", Json::array()}, {"disallowed_tools", Json::array()},
          {"created_at", 0}, {"updated_at", 0}};
}

// Gives each row its own temporary home and a dispatcher over the full command table.
class HugeValueTest : public ::testing::TestWithParam<HugeCase> {
 protected:
  // Members are built in the order written: the two environment settings need this folder's path,
  // and the dispatcher below needs `app`.
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home{"HOME", home.path().string()};
  tolvane_test::ScopedEnv set_data{"XDG_DATA_HOME", (home / "data").string()};
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};
};

TEST_P(HugeValueTest, IsAnsweredWithAShortText) {
  const auto& c = GetParam();
  testing::internal::CaptureStdout();  // the log lines quote the value as it came
  // Waits for the answer while standard output is still captured, so that what the command logs
  // before it answers stays out of the test's output.
  auto answer = call(dispatcher, c.command, with_huge(c.args).dump()).wait();
  testing::internal::GetCapturedStdout();
  const std::string text = answer.value.dump();
  // Measures the answer as serialised JSON, in bytes, with quotes and escapes counted. The huge
  // value alone has 100,000 characters, so one passed on whole could not fit. A failure prints
  // only the first 300 bytes.
  EXPECT_LE(text.size(), 600u) << text.substr(0, 300);
  // Rows without an expected text may succeed or fail; only the length of their answer counts.
  if (c.expected != nullptr) {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, Json(expected_text(c.expected)));
  }
}

// add_workspace_folder has two rows because its checks run in order: "@" is refused as not
// absolute, while "/@" passes that test and fails as no folder. In the write_workspace_file row
// both the path and the content are huge. Texts without a marker check that the value is not
// quoted at all.
INSTANTIATE_TEST_SUITE_P(
    Table, HugeValueTest,
    ::testing::Values(
        HugeCase{"add_workspace_folder", {{"path", "/@"}, {"name", "x"}}, "路径不存在或不是文件夹: /@"},
        HugeCase{"add_workspace_folder", {{"path", "@"}, {"name", "x"}}, "路径不是绝对路径: @"},
        HugeCase{"list_directory", {{"dirPath", "/@"}}, "路径不存在或不是目录: /@"},
        HugeCase{"read_workspace_file", {{"filePath", "/@"}}, "该文件不在任何工作区内"},
        HugeCase{"read_workspace_file_base64", {{"filePath", "/@"}}, "该文件不在任何工作区内"},
        HugeCase{"write_workspace_file", {{"filePath", "/@"}, {"content", "@"}}, "目标路径不在任何工作区内"},
        HugeCase{"create_workspace_directory", {{"dirPath", "/@"}}, "目标路径不在任何工作区内"},
        HugeCase{"delete_workspace_item", {{"itemPath", "/@"}}, "目标路径不在任何工作区内"},
        HugeCase{"remove_workspace_folder", {{"id", "@"}}, "未找到该工作区文件夹"},
        HugeCase{"get_custom_role", {{"id", "a/@"}}, nullptr},
        HugeCase{"delete_custom_role", {{"id", "@"}}, "角色不存在: @"},
        HugeCase{"update_custom_role", {{"id", "@"}, {"role", role("r1")}}, "角色不存在: @"},
        HugeCase{"update_custom_role", {{"id", "r1"}, {"role", role("a/@")}}, "角色不存在: a/@"},
        HugeCase{"create_custom_role", {{"role", role("a/@")}}, "无效的角色ID: a/@"},
        HugeCase{"create_custom_role", {{"role", "@"}}, "invalid args `role` for command `create_custom_role`: "
                                                        "invalid type: string \"@\", expected struct CustomRole"},
        HugeCase{"save_role_icon", {{"roleId", "a/@"}, {"imageData", "data:image/png;base64,AAAA"}},
                 "无效的角色ID: a/@"},
        HugeCase{"read_role_icon", {{"iconPath", "@"}}, "图标文件不存在: @"},
        HugeCase{"save_file_to_local", {{"fileData", Json::array({1})}, {"savePath", "/@"}},
                 "保存路径不在允许的目录中: /@"},
        HugeCase{"start_veyra_server", {{"config", "@"}}, nullptr}));

// Holds the arguments as text and not as Json, because a Json value could not express a broken
// string or a key given twice.
struct RawCase {
  const char* what;
  std::string args;  // the argument text exactly as it arrives
  std::string expected;
};

// Feeds the arguments' reader malformed text and compares the whole message, position included.
TEST(ArgumentTextTest, FaultsAreSaidInWordsWithAShortPrefix) {
  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home{"HOME", home.path().string()};
  tolvane_test::FakeAppHandle app;
  Dispatcher dispatcher{application_commands(), app};
  const std::string prefix = "invalid args for command `list_directory`: the arguments are not valid JSON: ";
  // The columns follow from the text: up to and including the opening quote of the value there are
  // 13 characters. The lone low surrogate adds 6, which makes 19. With the huge value in front, 13
  // + 100,000 + 6 and the closing quote make 100,020, and the string never closed is reported one
  // past its 100,013 characters. In the last row the key is quoted twice, shortened both times.
  const RawCase cases[] = {
      {"a lone surrogate after a long string", R"({"dirPath": ")" + kHuge + R"(\ud800"})",
       prefix + "parse error at line 1, column 100020: syntax error while parsing value - invalid string: "
                "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '" +
           excerpt("\"" + kHuge + "\\ud800") + "'"},
      {"a lone low surrogate", R"({"dirPath": "\udc00"})",
       prefix + "parse error at line 1, column 19: syntax error while parsing value - invalid string: "
                "surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: '\"\\udc00'"},
      {"a string never closed", R"({"dirPath": ")" + kHuge,
       prefix + "parse error at line 1, column 100014: syntax error while parsing value - invalid string: "
                "missing closing quote; last read: '" + excerpt("\"" + kHuge) + "'"},
      {"a long key given twice", "{\"" + kHuge + "\": 1, \"" + kHuge + "\": 2}",
       "invalid args `" + kShown + "` for command `list_directory`: duplicate field `" + kShown + "`"},
  };
  for (const auto& c : cases) {
    // Every row goes to the same command, since the expected texts name it.
    auto answer = call(dispatcher, "list_directory", c.args).wait();
    EXPECT_FALSE(answer.ok) << c.what;
    EXPECT_EQ(answer.value, Json(c.expected)) << c.what;
  }
  // A command's name comes from outside as well, so the text for an unknown one is held to the
  // same short prefix.
  EXPECT_EQ(command_not_found(kHuge), "Command " + kShown + " not found");
}

}  // namespace
}  // namespace tol_vane_desktop_lib
