// The guarded file commands inside a linked folder: preview, Base64 read, write, create, delete.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>

#include "fifo.hpp"
#include "utils/base64.hpp"
#include "workspace_fixture.hpp"

namespace tolvane_test {
namespace {

// Both the size and the number of lines follow this text, so the tests append them. The two
// leading newlines end the last line shown and leave one blank line before the note.
const std::string kNote = "\n\n─── 文件预览已截断（原始大小 ";

std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// A file of `size` zero bytes without writing them.
void sparse_file(const fs::path& path, std::size_t size) {
  write_file(path, "");
  // An ASSERT returns from the function it stands in and so needs one that returns void. A failure
  // here ends the helper, not the test that called it.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

class FileCommandsTest : public WorkspaceTest {
 protected:
  void SetUp() override { ws = linked("ws"); }

  Answer preview(const std::string& name) {
    return run("read_workspace_file", {{"filePath", (ws / name).string()}});
  }

  fs::path ws;
};

// Both texts are std::string because UTF-16 input and one of the expected previews contain zero
// bytes.
struct DecodeCase {
  const char* what;
  std::string bytes;
  std::string preview;
};

TEST_F(FileCommandsTest, PreviewDecodesAndNormalisesLineEndings) {
  // A file with nothing in it gets a placeholder, while a single newline gives an empty preview:
  // one line without content. Strings with zero bytes are built with an explicit length. In the
  // surrogate pair, D83D and DE00 stand for U+1F600, four bytes in UTF-8. The lone surrogate is
  // not valid UTF-16, so its bytes FF FE 00 D8 are read one by one: three become U+FFFD of three
  // bytes each and the zero stays, which makes the length 10.
  const DecodeCase cases[] = {
      {"empty", "", "（空文件）"},
      {"crlf", "a\r\nb\r\n", "a\nb"},
      {"blank lines kept", "a\n\nb\n", "a\n\nb"},
      {"lone cr stays", "a\rb\r", "a\rb\r"},
      {"one empty line", "\n", ""},
      {"utf-8 mark dropped", "\xEF\xBB\xBF标题\n", "标题"},
      {"no U+FEFF anywhere", "a\xEF\xBB\xBF!", "a!"},
      {"gbk", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4 ok\r\n", "中文测试 ok"},
      {"gbk euro byte", "\x80 \xD6\xD0", "€ 中"},
      {"utf-16le with mark", std::string("\xFF\xFE\x2D\x4E\x87\x65\x0A\x00", 8), "中文"},
      {"utf-16be with mark", std::string("\xFE\xFF\x4E\x2D\x65\x87", 6), "中文"},
      {"utf-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"lone surrogate: lossy", std::string("\xFF\xFE\x00\xD8", 4),
       std::string("\xEF\xBF\xBD\xEF\xBF\xBD\0\xEF\xBF\xBD", 10)},
      {"bad gbk: lossy", "ok \xFF\xFF", "ok \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf-8 mark, then bad bytes: lossy", "\xEF\xBB\xBFok\xFF", "ok\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    write_file(ws / "t.txt", c.bytes);
    const auto answer = preview("t.txt");
    EXPECT_TRUE(answer.ok) << c.what << ": " << error_of(answer);
    EXPECT_EQ(answer.value, Json(c.preview)) << c.what;
  }
}

TEST_F(FileCommandsTest, PreviewStopsAtFiveThousandLinesWithANote) {
  // The 5000th line is shown without its newline. The file has 30,000 bytes, about 0.03 MiB, which
  // the note rounds to 0.0.
  write_file(ws / "lines.txt", repeat("line\n", 6000));
  EXPECT_EQ(preview("lines.txt").value,
            Json(repeat("line\n", 4999) + "line" + kNote + "0.0MB，显示前 5000 行）───"));
  // The newline at the end does not begin a 5001st line, so a file of exactly 5000 lines is shown
  // without a note.
  write_file(ws / "exact.txt", repeat("line\n", 5000));
  EXPECT_EQ(preview("exact.txt").value, Json(repeat("line\n", 4999) + "line"));
}

TEST_F(FileCommandsTest, PreviewReadsOnlyTheFirst512KiB) {
  const std::string line = std::string(5999, 'x') + "\n";  // 100 lines make 600,000 bytes
  write_file(ws / "big.txt", repeat(line, 100));
  // 524,288 bytes hold 87 whole lines and 2,288 bytes of the 88th.
  EXPECT_EQ(preview("big.txt").value,
            Json(repeat(line, 87) + std::string(2288, 'x') + kNote + "0.6MB，显示前 88 行）───"));

  // A cut inside a character drops that character instead of misreading the whole text.
  write_file(ws / "chinese.txt", repeat("中", 200'000));  // 600,000 bytes; 524,288 is not a multiple of 3
  // 524,288 is 3 * 174,762 + 2: the two bytes left over are the beginning of a character and are
  // dropped.
  EXPECT_EQ(preview("chinese.txt").value, Json(repeat("中", 174'762) + kNote + "0.6MB，显示前 1 行）───"));
  // The leading "a" shifts the two-byte characters to odd offsets. 1 + 2 * 262,143 is 524,287, so
  // the cut leaves one byte of the next character; without the "a" it would fall between two.
  write_file(ws / "gbk.txt", "a" + repeat("\xD6\xD0", 300'000));  // GBK "中"; the cut splits one
  EXPECT_EQ(preview("gbk.txt").value, Json("a" + repeat("中", 262'143) + kNote + "0.6MB，显示前 1 行）───"));
  // 2,359,296 bytes are 2.25 MiB: the half goes to the even digit.
  sparse_file(ws / "half.txt", 2'359'296);
  // Just the end is compared, since the text before it is half a mebibyte of zero bytes. They
  // contain no newline and so count as one line.
  EXPECT_TRUE(preview("half.txt").value.get<std::string>().ends_with(kNote + "2.2MB，显示前 1 行）───"));
}

TEST_F(FileCommandsTest, PreviewRefusesBinaryExtensionsThatBase64Reads) {
  // The extension is compared without regard to case, and the last one decides, as in a.tar.gz.
  // Base64 reads the same files, and ZGF0YQ== is "data".
  const char* binary[] = {"photo.PNG", "a.tar.gz", "font.woff2", "design.Sketch", "x.sqlite3"};
  for (const char* name : binary) {
    write_file(ws / name, "data");
    EXPECT_EQ(error_of(preview(name)), "二进制文件无法作为文本预览") << name;
    EXPECT_EQ(run("read_workspace_file_base64", {{"filePath", (ws / name).string()}}).value, Json("ZGF0YQ=="))
        << name;
  }
  // None of these has a binary extension: a leading dot does not start one, "png" has no dot,
  // archive.zip.txt ends in .txt, and "x." has nothing after its dot.
  const std::string text[] = {".png", "png", "notes.md", "archive.zip.txt", "x."};
  for (const auto& name : text) {
    write_file(ws / name, "data");
    EXPECT_EQ(preview(name).value, Json("data")) << name;
  }
}

TEST_F(FileCommandsTest, ReadsRefuseWhatIsNoRegularFile) {
  fs::create_directory(ws / "sub");
  // Opening a pipe for reading normally waits until someone opens it for writing, so a command
  // that opened it like a file could hang here.
  const UnansweredFifo fifo(ws / "pipe.txt");
  for (const char* command : {"read_workspace_file", "read_workspace_file_base64"}) {
    // A missing file, a folder, a file in a missing folder and a pipe all get the same answer,
    // with the path as it was given.
    for (const fs::path& path : {ws / "missing.txt", ws / "sub", ws / "nowhere" / "a.txt", ws / "pipe.txt"}) {
      EXPECT_EQ(error_of(run(command, {{"filePath", path.string()}})), "文件不存在: " + path.string())
          << command;
    }
    // Containment comes first: a missing file outside is refused as outside.
    EXPECT_EQ(error_of(run(command, {{"filePath", (home / "missing.txt").string()}})),
              "该文件不在任何工作区内");
  }
  EXPECT_FALSE(fifo.released());
}

TEST_F(FileCommandsTest, Base64ReadsUpTo10MiB) {
  write_file(ws / "empty.bin", "");
  // An empty file gives an empty string here, not the placeholder that the text preview shows.
  EXPECT_EQ(run("read_workspace_file_base64", {{"filePath", (ws / "empty.bin").string()}}).value, Json(""));

  sparse_file(ws / "limit.bin", 10'485'760);
  const auto read = run("read_workspace_file_base64", {{"filePath", (ws / "limit.bin").string()}});
  ASSERT_TRUE(read.ok) << error_of(read);
  const auto decoded = tol_vane_desktop_lib::utils::base64_decode(read.value.get<std::string>());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->size(), 10'485'760u);

  // The limit of 10 * 1,048,576 bytes is itself allowed, and one byte more is refused. The message
  // still says 10.0MB because that byte disappears in the rounding.
  sparse_file(ws / "over.bin", 10'485'761);
  EXPECT_EQ(error_of(run("read_workspace_file_base64", {{"filePath", (ws / "over.bin").string()}})),
            "文件过大（10.0MB），超过 10MB 预览限制");
}

TEST_F(FileCommandsTest, WriteMakesParentFoldersAndReplacesTheWholeFile) {
  const fs::path file = ws / "sub" / "new" / "a.md";
  ASSERT_TRUE(run("write_workspace_file", {{"filePath", file.string()}, {"content", "# 标题\n正文"}}).ok);
  EXPECT_EQ(read_file(file), "# 标题\n正文");
  // The second text is shorter than the first, so remains of the old content would show at the
  // end.
  ASSERT_TRUE(run("write_workspace_file", {{"filePath", file.string()}, {"content", "短"}}).ok);
  EXPECT_EQ(read_file(file), "短");

  const std::string on_folder =
      error_of(run("write_workspace_file", {{"filePath", (ws / "sub").string()}, {"content", ""}}));
  EXPECT_EQ(on_folder, "Failed to write file: Is a directory");
  // A plain file stands where a folder is needed. The write fails while making the parent folders,
  // before any content is written, and so has a different beginning than the error above.
  write_file(ws / "plain", "");
  const std::string through_file = error_of(
      run("write_workspace_file", {{"filePath", (ws / "plain" / "a.md").string()}, {"content", ""}}));
  EXPECT_EQ(through_file, "Failed to create directory: Not a directory");
  EXPECT_EQ(error_of(run("write_workspace_file", {{"filePath", (ws / "a.md").string()}})),
            "invalid args `content` for command `write_workspace_file`: missing required key `content`");
}

// Lists the names directly in the folder, without descending; comparing two such sets shows files
// that were added or left behind.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A write that the file system stops half-way (here at a file size limit of 8 bytes) leaves what
// was there before: the old content whole, or no file at all.
TEST_F(FileCommandsTest, AFailedWriteLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file yet
  };
  const Case cases[] = {
      {"replacing a file", "important content"},
      {"making a new file", nullptr},
  };
  // Exceeding the size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with EFBIG instead, and that is the error the command has to report.
  std::signal(SIGXFSZ, SIG_IGN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = ws / "notes.md";
    // Clears what the case before left, so that the second case really starts without a file.
    fs::remove(file);
    if (c.before != nullptr) write_file(file, c.before);
    // Taken after the old file is in place or gone. In the second case the set lacks notes.md, so
    // a half-written new file would show up as well as a temporary one.
    const auto names = names_in(ws);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Just the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights. The limit holds for the whole process, which is why it is lifted
    // right after the command and before the results are checked.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto answer =
        run("write_workspace_file", {{"filePath", file.string()}, {"content", "longer than eight bytes"}});
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(error_of(answer), "Failed to write file: File too large");
    EXPECT_EQ(names_in(ws), names);  // no temporary file left either
    if (c.before != nullptr) {
      EXPECT_EQ(read_file(file), c.before);
    }
  }
  std::signal(SIGXFSZ, SIG_DFL);
}

TEST_F(FileCommandsTest, AWriteKeepsTheFilesPermissions) {
  write_file(ws / "script.sh", "old");
  // 0750 has execute bits and nothing for others, which a newly made file would not normally get.
  // The bits have to be carried over from the old file.
  fs::permissions(ws / "script.sh", fs::perms(0750));
  ASSERT_TRUE(
      run("write_workspace_file", {{"filePath", (ws / "script.sh").string()}, {"content", "new"}}).ok);
  EXPECT_EQ(read_file(ws / "script.sh"), "new");
  EXPECT_EQ(fs::status(ws / "script.sh").permissions(), fs::perms(0750));
}

TEST_F(FileCommandsTest, CreateDirectoryMakesEveryMissingFolder) {
  const fs::path nested = ws / "a" / "b" / "c";
  ASSERT_TRUE(run("create_workspace_directory", {{"dirPath", nested.string()}}).ok);
  EXPECT_TRUE(fs::is_directory(nested));
  // Asking for a folder that exists is a success, while a plain file of that name, as below, is an
  // error.
  EXPECT_TRUE(run("create_workspace_directory", {{"dirPath", nested.string()}}).ok);  // already there
  write_file(ws / "file", "");
  EXPECT_EQ(error_of(run("create_workspace_directory", {{"dirPath", (ws / "file").string()}})),
            "Failed to create directory: Not a directory");
}

TEST_F(FileCommandsTest, DeleteRemovesFilesAndWholeFoldersButNotTheRoot) {
  write_file(ws / "a.txt", "");
  write_file(ws / "sub" / "deep" / "b.txt", "");
  fs::create_directory(home / "kept");
  write_file(home / "kept" / "c.txt", "keep me");
  // The link lies deep in the tree and leads out of the linked folder, so it is met in the middle
  // of the recursive delete and not as the item named in the command.
  fs::create_directory_symlink(home / "kept", ws / "sub" / "deep" / "to-kept");

  EXPECT_TRUE(run("delete_workspace_item", {{"itemPath", (ws / "a.txt").string()}}).ok);
  EXPECT_FALSE(fs::exists(ws / "a.txt"));
  EXPECT_TRUE(run("delete_workspace_item", {{"itemPath", (ws / "sub").string()}}).ok);
  EXPECT_FALSE(fs::exists(ws / "sub"));
  EXPECT_EQ(read_file(home / "kept" / "c.txt"), "keep me");  // the link inside went, not its target

  EXPECT_EQ(error_of(run("delete_workspace_item", {{"itemPath", (ws / "a.txt").string()}})),
            "文件或目录不存在");
  // Three ways to write the root. In the last one `x` does not exist, yet ".." cancels it and the
  // path still means the root.
  for (const std::string& root : {ws.string(), ws.string() + "/", ws.string() + "/x/.."}) {
    EXPECT_EQ(error_of(run("delete_workspace_item", {{"itemPath", root}})),
              "不能删除工作区根目录，请使用移除工作区功能")
        << root;
  }
  EXPECT_TRUE(fs::is_directory(ws));
}

// A tree nested deeper than a thread's stack could walk by recursion (made with one path); as
// deep as the open-file limit lets one descriptor per level be open.
TEST_F(FileCommandsTest, DeletesATreeNestedThousandsDeep) {
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  // 100 descriptors are left for everything else the process has open. With a limit of 1024 the
  // tree is 924 levels deep; with a high limit it is 10,000.
  const auto depth = std::min<rlim_t>(10'000, files.rlim_cur - 100);
  std::string deepest = (ws / "deep").string();
  // Each level adds two characters, so 10,000 levels make a path of more than 20,000. That is
  // beyond the 4096 bytes Linux accepts in one call, so the commands have to work through it in
  // pieces.
  for (rlim_t i = 0; i < depth; ++i) deepest += "/d";
  ASSERT_TRUE(run("create_workspace_directory", {{"dirPath", deepest}}).ok);
  // A file at the very bottom makes sure that the delete has to reach the deepest folder before it
  // can remove the ones above it.
  ASSERT_TRUE(run("write_workspace_file", {{"filePath", deepest + "/leaf.txt"}, {"content", "x"}}).ok);

  const auto answer = run("delete_workspace_item", {{"itemPath", (ws / "deep").string()}});
  EXPECT_TRUE(answer.ok) << error_of(answer);
  EXPECT_FALSE(fs::exists(ws / "deep"));
}

}  // namespace
}  // namespace tolvane_test
