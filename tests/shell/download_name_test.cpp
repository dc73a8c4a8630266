// The name a download is saved under: one file name inside the download folder, whatever the page
// suggests, never one that is taken, and never longer than a file name may be.
#include "shell/download_name.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tolvane_test {
namespace {

namespace shell = tol_vane_desktop_lib::shell;
using shell::Claim;
using tol_vane_desktop_lib::Result;
namespace fs = std::filesystem;

// Both sides are std::string rather than C strings because a suggestion may hold a NUL byte. Such
// a row has to pass its length: "nul\0.png" is 3 + 1 + 4 = 8 bytes.
struct NameCase {
  std::string suggested;
  std::string expected;
};

TEST(DownloadName, SuggestedNamesBecomeOneFileName) {
  // Only the part after the last slash or backslash counts, so "a/b/c.png" gives "c.png".
  // "folder/" has nothing there and "a/.." has only dots, so both fall back to "download". Control
  // characters are removed and outer spaces trimmed before that fallback, which is why three
  // spaces or "\x01\x7f" also end as "download".
  const std::vector<NameCase> cases = {
      {"image-123.png", "image-123.png"},
      {"报告 2024.pdf", "报告 2024.pdf"},
      {"notes", "notes"},
      {".profile", ".profile"},
      {"../../outside.txt", "outside.txt"},
      {"/etc/passwd", "passwd"},
      {"a/b/c.png", "c.png"},
      {"..\\..\\win.txt", "win.txt"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"a/..", "download"},
      {"folder/", "download"},
      {"   ", "download"},
      {"  padded.png  ", "padded.png"},
      {"line\nbreak\t.png", "linebreak.png"},
      {std::string("\x01\x7f", 2), "download"},
      {std::string("nul\0.png", 8), "nul.png"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(shell::safe_download_name(suggested), expected) << "suggested: " << suggested;
  }
}

// The limit is 255 bytes and the extension is kept whole: 300 + 4 bytes become 251 + 4.
TEST(DownloadName, LongNamesAreCutInTheStemAtACharacterBoundary) {
  const std::string ascii = shell::safe_download_name(std::string(300, 'x') + ".png");
  EXPECT_EQ(ascii, std::string(251, 'x') + ".png");

  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "报";  // 3 bytes each
  // ".pdf" leaves 251 bytes for the stem. 83 characters take 249 and an 84th would need 252, so
  // the cut falls at 249; cutting at 251 would split a character and leave broken UTF-8.
  EXPECT_EQ(shell::safe_download_name(chinese + ".pdf"), chinese.substr(0, 83 * 3) + ".pdf");

  // A numbered long name keeps its number and extension within the limit.
  const std::string numbered = shell::numbered_download_name(ascii, 12);
  // `ascii` is already at the limit, so the 5 bytes of " (12)" come out of the stem: 246 + 5 + 4 =
  // 255.
  EXPECT_EQ(numbered.size(), 255U);
  EXPECT_TRUE(numbered.ends_with("x (12).png")) << numbered;
}

TEST(DownloadName, NumberedNamesPutTheNumberBeforeTheExtension) {
  struct Case {
    std::string name;
    int number;
    std::string expected;
  };
  // The last dot splits the name, so "archive.tar.gz" is numbered before ".gz". A leading dot, or
  // a dot with nothing after it, starts no extension, and the number goes at the end.
  const std::vector<Case> cases = {
      {"a.png", 1, "a (1).png"},
      {"notes", 2, "notes (2)"},
      {".profile", 1, ".profile (1)"},
      {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {"trailing.", 3, "trailing. (3)"},
      {"报告.pdf", 10, "报告 (10).pdf"},
  };
  for (const auto& [name, number, expected] : cases) {
    EXPECT_EQ(shell::numbered_download_name(name, number), expected) << name << " #" << number;
  }
}

// A folder that holds `taken`, as claim_by_creating would see it; the paths asked for are kept.
struct FakeFolder {
  std::set<fs::path> taken;
  std::vector<fs::path> asked;

  // The callable holds a pointer to this folder, so the folder must outlive it; callables from one
  // folder share `taken`.
  shell::ClaimPath claim() {
    return [this](const fs::path& path) -> Result<Claim> {
      asked.push_back(path);
      // Looking up and taking the name are one step: insert reports false for a path already
      // present, and a claimed path is Taken from then on.
      return taken.insert(path).second ? Claim::Claimed : Claim::Taken;
    };
  }
};

TEST(DownloadName, ClaimsTheFirstFreeNameInTheFolder) {
  const fs::path folder = "/home/u/下载";
  struct Case {
    std::string suggested;
    std::set<fs::path> taken;
    fs::path expected;
  };
  // The plain name is tried first, then 1, 2 and so on. With only "a (1).png" taken, "a.png" is
  // still free and wins.
  const std::vector<Case> cases = {
      {"a.png", {}, folder / "a.png"},
      {"a.png", {folder / "a.png"}, folder / "a (1).png"},
      {"a.png", {folder / "a.png", folder / "a (1).png"}, folder / "a (2).png"},
      {"a.png", {folder / "a (1).png"}, folder / "a.png"},
      {"../../a.png", {}, folder / "a.png"},
      {"", {folder / "download"}, folder / "download (1)"},
  };
  for (const auto& [suggested, taken, expected] : cases) {
    // A new folder for each case keeps one case's claims from counting as taken in the next.
    FakeFolder fake{taken, {}};
    auto path = shell::claim_download_path(folder, suggested, fake.claim());
    ASSERT_TRUE(path) << suggested << ": " << path.error();
    EXPECT_EQ(*path, expected) << suggested;
    EXPECT_EQ(path->parent_path(), folder);
  }
}

TEST(DownloadName, TwoDownloadsOfOneNameGetTwoPaths) {
  // Both calls share this folder: the first leaves /d/report.pdf in `taken`, which pushes the
  // second on to number 1.
  FakeFolder fake;
  auto first = shell::claim_download_path("/d", "report.pdf", fake.claim());
  auto second = shell::claim_download_path("/d", "report.pdf", fake.claim());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, fs::path("/d/report.pdf"));
  EXPECT_EQ(*second, fs::path("/d/report (1).pdf"));
}

TEST(DownloadName, AFolderThatCannotHoldTheFileIsAnErrorNotALoop) {
  int calls = 0;
  auto path = shell::claim_download_path("/d", "a.png", [&calls](const fs::path&) -> Result<Claim> {
    ++calls;
    return tol_vane_desktop_lib::err("cannot create /d/a.png: Permission denied");
  });
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "cannot create /d/a.png: Permission denied");
  // An error is not the same as Taken: it ends the search at once and comes back unchanged,
  // without trying "a (1).png".
  EXPECT_EQ(calls, 1);

  // Here every name is taken, so the call returns only because the search for a number has an
  // upper bound.
  auto full =
      shell::claim_download_path("/d", "a.png", [](const fs::path&) -> Result<Claim> { return Claim::Taken; });
  ASSERT_FALSE(full);
  EXPECT_NE(full.error().find("is taken"), std::string::npos) << full.error();
}

}  // namespace
}  // namespace tolvane_test
