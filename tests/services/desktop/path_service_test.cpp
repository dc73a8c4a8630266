// plugin:path: path strings, and the well-known folders by the XDG rules.
#include "services/desktop/path_service.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "service_harness.hpp"
#include "services/desktop/path_text.hpp"
#include "services/desktop/xdg_dirs.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

namespace fs = std::filesystem;
using std::nullopt;
using tolvane_test::call_service;
using tolvane_test::ScopedEnv;
using tolvane_test::TempDir;

// Each row lists one path with the three answers expected for it. In "a//b/./" the doubled slash
// and the trailing "/./" count for nothing, so the name is "b" and the parent "a". A leading dot
// starts a name and no extension: ".bashrc" has none, while "/x/.a.b" still has "b" after its
// later dot.
TEST(PathTextTest, NameParentAndExtensionReadComponents) {
  const struct {
    const char* path;
    // An empty string and nullopt are different answers. "a" has the parent "" because it is
    // relative with nothing in front, while "/" has no parent; "note." has the extension ""
    // because its dot ends the name, while "a" has no extension.
    std::optional<std::string> name, parent, extension;
  } cases[] = {
      {"/home/u/笔记.md", "笔记.md", "/home/u", "md"},
      {"/a/b.tar.gz", "b.tar.gz", "/a", "gz"},
      {"a//b/./", "b", "a", nullopt},
      {"/a", "a", "/", nullopt},
      {"a", "a", "", nullopt},
      {"./a", "a", ".", nullopt},
      {".bashrc", ".bashrc", "", nullopt},
      {"/x/.a.b", ".a.b", "/x", "b"},
      {"note.", "note.", "", ""},
      {"/a/..", nullopt, "/a", nullopt},
      {"/", nullopt, nullopt, nullopt},
      {"", nullopt, nullopt, nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_text::file_name(c.path), c.name) << c.path;
    EXPECT_EQ(path_text::parent(c.path), c.parent) << c.path;
    EXPECT_EQ(path_text::extension(c.path), c.extension) << c.path;
  }
}

// A ".." cancels the component before it. In "a/../.." the first one cancels "a" and the second
// finds nothing left, so it stays in a relative path; in "/.." it is dropped, since nothing lies
// above the root. A trailing slash survives normalizing, and an empty path becomes ".".
TEST(PathTextTest, NormalizeJoinAndResolveFoldDots) {
  const struct {
    const char* path;
    const char* normal;
  } normal_cases[] = {
      {"", "."},
      {".", "."},
      {"./", "./"},
      {"..", ".."},
      {"/..", "/"},
      {"a/../..", ".."},
      {"/a//b/./c/..", "/a/b"},
      {"a/b/", "a/b/"},
      {"//", "/"},
      {"../a/../../b", "../../b"},
  };
  for (const auto& c : normal_cases) EXPECT_EQ(path_text::normalize(c.path), c.normal) << c.path;

  const struct {
    std::vector<std::string> parts;
    const char* joined;
    // Here resolve and join part ways. An absolute part makes resolve start over, so {"a", "/abs",
    // "c"} gives "/abs/c", where join only strings the parts together as "a/abs/c". Resolve also
    // drops the trailing slash that join keeps, and "../../../.." climbs further than /work/dir is
    // deep, so it ends at "/".
    const char* resolved;  // from the folder /work/dir
  } list_cases[] = {
      {{}, ".", "/work/dir"},
      {{"", ""}, ".", "/work/dir"},
      {{"a", "", "b/"}, "a/b/", "/work/dir/a/b"},
      {{"/x", "../y"}, "/y", "/y"},
      {{"a", "/abs", "c"}, "a/abs/c", "/abs/c"},
      {{"../../../.."}, "../../../..", "/"},
  };
  for (const auto& c : list_cases) {
    EXPECT_EQ(path_text::join(c.parts), c.joined) << c.joined;
    EXPECT_EQ(path_text::resolve(c.parts, "/work/dir"), c.resolved) << c.resolved;
  }
}

// The rows go through command dispatch and argument checking as well as the path functions, so
// error texts are compared word for word. For basename, `ext` is cut off only when something
// remains: "/d/.docx" with ".docx" stays ".docx". A null `ext` counts as not given.
TEST(PathServiceTest, AnswersThroughItsCommands) {
  const PathService path;
  const struct {
    const char* command;
    Json args;
    bool ok;
    // The result when `ok` is true and the error text when it is false, because an Answer carries
    // both in the same field.
    Json value;
  } cases[] = {
      {"basename", {{"path", "/d/报告.docx"}}, true, "报告.docx"},
      {"basename", {{"path", "/d/报告.docx"}, {"ext", ".docx"}}, true, "报告"},
      {"basename", {{"path", "/d/.docx"}, {"ext", ".docx"}}, true, ".docx"},
      {"basename", {{"path", "/d/a.txt"}, {"ext", nullptr}}, true, "a.txt"},
      {"basename", {{"path", "/"}}, false, "Couldn't get the base name of \"/\""},
      {"dirname", {{"path", "/d/a.txt"}}, true, "/d"},
      {"dirname", {{"path", "/"}}, false, "Couldn't get the parent directory of \"/\""},
      {"extname", {{"path", "a.png"}}, true, "png"},
      {"extname", {{"path", "Makefile"}}, false, "Couldn't get the extension of \"Makefile\""},
      {"is_absolute", {{"path", "/a"}}, true, true},
      {"is_absolute", {{"path", "a/b"}}, true, false},
      {"join", {{"paths", {"a", "..", "b"}}}, true, "b"},
      {"normalize", {{"path", "/a/./b/../c/"}}, true, "/a/c/"},
      {"resolve", {{"paths", {"/r", "x"}}}, true, "/r/x"},
      {"basename", Json::object(), false,
       "invalid args `path` for command `basename`: missing required key `path`"},
      {"join",
       {{"paths", "a/b"}},
       false,
       "invalid args `paths` for command `join`: invalid type: string \"a/b\", expected a sequence"},
      {"join",
       {{"paths", {"a", 1}}},
       false,
       "invalid args `paths` for command `join`: invalid type: integer `1`, expected a string"},
      {"resolve_directory",
       {{"directory", 1.5}},
       false,
       "invalid args `directory` for command `resolve_directory`: invalid type: floating point `1.5`, "
       "expected an "
       "integer"},
      {"format", {{"path", "a"}}, false, "Command plugin:path|format not found"},
  };
  for (const auto& c : cases) {
    const auto answer = call_service(path, c.command, c.args);
    EXPECT_EQ(answer.ok, c.ok) << c.command << " " << c.args.dump();
    EXPECT_EQ(answer.value, c.value) << c.command << " " << c.args.dump();
  }

  // A relative list is resolved against the folder the process runs in. That is known only at run
  // time, so this check stands outside the table.
  const auto here = call_service(path, "resolve", {{"paths", {"a"}}});
  EXPECT_EQ(here.value, (fs::current_path() / "a").string());
}

// The parser gets the text of the file and the home folder as arguments, so no row needs a file or
// the environment. A later entry for the same key replaces an earlier one, and an escaped quote
// becomes a plain one. "$HOME" must be a whole component, which is why "$HOMEWORK" gives nothing,
// and so do unquoted and relative values.
TEST(UserDirsTest, ReadsQuotedHomeRelativeAndAbsoluteEntries) {
  const fs::path home = "/home/u";
  const struct {
    const char* text;
    std::optional<fs::path> music;
  } cases[] = {
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/u/Music"},
      {"# comment\n  XDG_MUSIC_DIR = \"$HOME/我的 音乐/\"  \n", "/home/u/我的 音乐"},
      {"XDG_MUSIC_DIR=\"/srv/music\"\nXDG_MUSIC_DIR=\"$HOME/later\"\n", "/home/u/later"},
      {"XDG_MUSIC_DIR=\"$HOME/a\\\"b\"\n", "/home/u/a\"b"},
      {"XDG_MUSIC_DIR=\"$HOME/\"\n", nullopt},  // set to home: disabled
      {"XDG_MUSIC_DIR=\"$HOMEWORK\"\n", nullopt},
      {"XDG_MUSIC_DIR=\"relative\"\n", nullopt},
      {"XDG_MUSIC_DIR=$HOME/unquoted\n", nullopt},
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", nullopt},
      {"", nullopt},
  };
  // The key is passed as its middle part: "MUSIC" selects XDG_MUSIC_DIR, so a text holding just
  // XDG_VIDEOS_DIR gives nullopt.
  for (const auto& c : cases) EXPECT_EQ(xdg::parse_user_dir(c.text, "MUSIC", home), c.music) << c.text;
}

// Each variable that could steer an answer is set or cleared first, so that the settings of the
// user running the test cannot change the result.
TEST(PathServiceTest, ResolvesEveryDirectoryNumberByTheXdgRules) {
  // Declared before the variables that point into it, so it is destroyed after them.
  TempDir root;
  const fs::path home = root / "home";
  // Nothing here creates this folder. The answers are paths worked out from settings, and they are
  // given even when no such folder exists.
  ScopedEnv set_home("HOME", home.string());
  ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
  ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored
  // Without a value, number 4 falls back to .local/share under the home folder. XDG_BIN_HOME below
  // is treated alike, and number 19 becomes .local/bin.
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  ScopedEnv bin("XDG_BIN_HOME", std::nullopt);
  ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "run").string());
  ScopedEnv temp("TMPDIR", (root / "tmp").string());
  ScopedEnv resources("TOLVANE_RESOURCE_DIR", (root / "res").string());
  // The file lies in the folder named by XDG_CONFIG_HOME, not in .config under the home folder, so
  // the service has to look it up through that variable. It leaves out XDG_DESKTOP_DIR on purpose
  // of row 18, which expects the default.
  tolvane_test::write_file(root / "config" / "user-dirs.dirs",
                           "XDG_MUSIC_DIR=\"$HOME/音乐\"\n"
                           "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"
                           "XDG_DOWNLOAD_DIR=\"/mnt/downloads\"\n"
                           "XDG_PICTURES_DIR=\"$HOME/图片\"\n"
                           "XDG_PUBLICSHARE_DIR=\"$HOME/公共\"\n"
                           "XDG_VIDEOS_DIR=\"$HOME/视频\"\n"
                           "XDG_TEMPLATES_DIR=\"$HOME/\"\n");
  const fs::path share = home / ".local" / "share";
  // The position decides the meaning: entry n answers directory number n + 1. A row added or moved
  // in the middle shifts the numbers of those after it.
  const std::optional<fs::path> expected[] = {
      home / "音乐",                         // 1 Audio
      home / ".cache",                       // 2 Cache
      root / "config",                       // 3 Config
      share,                                 // 4 Data
      share,                                 // 5 LocalData
      home / "文档",                         // 6 Document
      "/mnt/downloads",                      // 7 Download
      home / "图片",                         // 8 Picture
      home / "公共",                         // 9 Public
      home / "视频",                         // 10 Video
      root / "res",                          // 11 Resource
      root / "tmp",                          // 12 Temp
      root / "config" / "com.norq.tolvane",  // 13 AppConfig
      share / "com.norq.tolvane",            // 14 AppData
      share / "com.norq.tolvane",            // 15 AppLocalData
      home / ".cache" / "com.norq.tolvane",  // 16 AppCache
      share / "com.norq.tolvane" / "logs",   // 17 AppLog
      home / "Desktop",                      // 18 Desktop: not listed, the one default
      home / ".local" / "bin",               // 19 Executable
      share / "fonts",                       // 20 Font
      home,                                  // 21 Home
      root / "run",                          // 22 Runtime
      nullopt,                               // 23 Template: set to home, so disabled
  };
  const PathService path;
  // The upper bound must equal the number of entries in `expected`, because the index below is not
  // checked.
  for (int number = 1; number <= 23; ++number) {
    const auto answer = call_service(path, "resolve_directory", {{"directory", number}});
    const auto& want = expected[number - 1];
    if (want) {
      EXPECT_TRUE(answer.ok) << number << ": " << answer.value.dump();
      EXPECT_EQ(answer.value, want->string()) << number;
    } else {
      EXPECT_FALSE(answer.ok) << number;
      // The text names Template outright, as number 23 is the one nullopt row. Another such row
      // would need its own name here.
      EXPECT_EQ(answer.value, "this system has no Template directory");
    }
  }

  // The optional `path` is appended below the directory that the number stands for.
  const auto with_path = call_service(path, "resolve_directory", {{"directory", 14}, {"path", "logs/a.log"}});
  EXPECT_EQ(with_path.value, (share / "com.norq.tolvane" / "logs" / "a.log").string());
  // 0 and 24 are the nearest numbers outside the range 1 to 23, and -3 covers a negative one.
  for (const int unknown : {0, 24, -3}) {
    const auto answer = call_service(path, "resolve_directory", {{"directory", unknown}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "unknown directory " + std::to_string(unknown));
  }
  // `path` was built while the variable still had a value, so the error below also shows that the
  // variable is read at the call and not kept from construction.
  ScopedEnv no_runtime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(call_service(path, "resolve_directory", {{"directory", 22}}).value,
            "this system has no Runtime directory");
}

}  // namespace
}  // namespace tol_vane_desktop_lib::services
