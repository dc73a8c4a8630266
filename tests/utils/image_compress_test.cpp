// The shrinking of pictures toward a byte budget: which ladder a picture takes, what comes out, and
// how undecodable input fails. Pictures are drawn with ImageMagick; bounds are checked, not bytes.
#include "utils/image_compress.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "image_fixtures.hpp"
#include "temp_dir.hpp"

namespace tol_vane_desktop_lib::utils {
namespace {

using tolvane_test::draw_image;
using tolvane_test::to_bytes;
using tolvane_test::to_text;

// An uncompressed PNG weighs what its pixels do, while its smooth content shrinks far below the
// budget as JPEG: the input size alone picks the ladder.
std::vector<std::string> smooth(const char* size, const char* depth) {
  return {"-size", size, "gradient:red-blue", "-depth", depth, "-define", "png:compression-level=0"};
}

std::vector<std::string> noise(const char* size) {
  return {"-size", size, "xc:", "+noise", "Random", "-depth", "8"};
}

struct LadderCase {
  const char* name;
  std::vector<std::string> drawing;
  const char* file;
  std::size_t target;
  const char* printed;  // the whole console output, as a regular expression
  int width;            // of the result; 0 for the size the printed line names
  int height;
  bool fits;  // false: the last resort, which keeps whatever it weighs
};

void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

class LadderTest : public ::testing::TestWithParam<LadderCase> {};

TEST_P(LadderTest, TakesItsRungAndAnswersJpeg) {
  const auto& c = GetParam();
  tolvane_test::TempDir dir;
  const std::string input = draw_image(dir / c.file, c.drawing);
  ASSERT_GT(input.size(), c.target);

  testing::internal::CaptureStdout();
  auto shrunk = compress_image_to_target_size(to_bytes(input), c.target);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(shrunk) << shrunk.error();

  const std::string output = to_text(*shrunk);
  EXPECT_TRUE(tolvane_test::starts_as_jpeg(output));
  if (c.fits) {
    EXPECT_LE(output.size(), c.target);
  }
  std::smatch named;
  ASSERT_TRUE(std::regex_match(printed, named, std::regex(c.printed))) << printed;
  const auto dimensions = tolvane_test::jpeg_dimensions(output);
  ASSERT_TRUE(dimensions);
  if (c.width > 0) {
    EXPECT_EQ(*dimensions, std::make_pair(c.width, c.height));
  } else {
    EXPECT_EQ(std::to_string(dimensions->first) + "x" + std::to_string(dimensions->second), named[1].str());
  }
  EXPECT_NE(printed.find(std::to_string(output.size()) + " bytes"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LadderTest,
    ::testing::Values(
        LadderCase{"UpTo1MiBStartsAtQuality75", smooth("350x350", "8"), "gentle.png", kImageTargetBytes,
                   R"(\[CompressImage\] Compressed with quality 75: \d+ bytes\n)", 350, 350, true},
        LadderCase{"Above1MiBStartsAtQuality65", smooth("700x700", "8"), "firm.png", kImageTargetBytes,
                   R"(\[CompressImage\] Compressed with quality 65: \d+ bytes\n)", 700, 700, true},
        // 6 MB: sqrt(204800 / 6 MB) is below 0.3, so the factor is held at 0.3.
        LadderCase{"Above2MiBIsPreResizedAtLeastToThreeTenths", smooth("1000x1000", "16"), "large.png",
                   kImageTargetBytes,
                   "\\[CompressImage\\] Large image detected, pre-resizing to 300x300\n"
                   "\\[CompressImage\\] Compressed with quality 65: \\d+ bytes\n",
                   300, 300, true},
        // 2.16 MB: the factor sqrt(204800 / 2.16 MB) is about 0.308, above the bound of 0.3 (180x180).
        LadderCase{
            "JustAbove2MiBIsPreResizedByTheSquareRoot", smooth("600x600", "16"), "just.png",
            kImageTargetBytes,
            "\\[CompressImage\\] Large image detected, pre-resizing to ((?:18[1-9]|19\\d|2\\d\\d)x\\d+)\n"
            "\\[CompressImage\\] Compressed with quality 65: \\d+ bytes\n",
            0, 0, true},
        LadderCase{"NoiseThatNoQualityFitsIsScaledDown", noise("400x400"), "noise.png", 30'000,
                   R"(\[CompressImage\] Resized to (280x280|200x200|120x120): \d+ bytes\n)", 0, 0, true},
        // A fifth of the working image itself, not of the 0.3 rung before it.
        LadderCase{"WhenNothingFitsAFifthIsKept", noise("400x400"), "noise.png", 1'000,
                   R"(\[CompressImage\] Final size \(80x80\): \d+ bytes\n)", 80, 80, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct ColourCase {
  const char* name;
  std::vector<std::string> drawing;
  const char* file;
  std::array<int, 3> expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

// A budget of 100 bytes sends every picture through the whole ladder to a re-encoded JPEG.
TEST_P(ColourTest, KeepsTheColoursThroughTheReencode) {
  const auto& c = GetParam();
  tolvane_test::TempDir dir;
  const std::string input = draw_image(dir / c.file, c.drawing);

  testing::internal::CaptureStdout();
  auto shrunk = compress_image_to_target_size(to_bytes(input), 100);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(shrunk) << shrunk.error();
  ASSERT_TRUE(tolvane_test::starts_as_jpeg(to_text(*shrunk)));

  tolvane_test::write_file(dir / "out.jpg", to_text(*shrunk));
  const auto mean = tolvane_test::mean_colour(dir / "out.jpg");
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_NEAR(mean[channel], c.expected[channel], 6) << "channel " << channel;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourTest,
    ::testing::Values(
        ColourCase{"Jpeg", {"-size", "200x100", "xc:rgb(0,128,255)"}, "in.jpg", {0, 128, 255}},
        ColourCase{"GreyJpeg",
                   {"-size", "200x100", "xc:rgb(90,90,90)", "-colorspace", "Gray"},
                   "grey.jpg",
                   {90, 90, 90}},
        ColourCase{"Gif", {"-size", "200x100", "xc:rgb(0,128,255)"}, "in.gif", {0, 128, 255}},
        ColourCase{"Webp", {"-size", "200x100", "xc:rgb(0,128,255)"}, "in.webp", {0, 128, 255}},
        ColourCase{"Bmp", {"-size", "200x100", "xc:rgb(0,128,255)"}, "in.bmp", {0, 128, 255}},
        // Cut to the top 8 bits, not clipped to white.
        // Values that 8 bits cannot hold keep the PNG at 16 bits.
        ColourCase{"SixteenBitPng",
                   {"-size", "200x100", "xc:rgb(78.1%,39.1%,19.7%)", "-depth", "16"},
                   "deep.png",
                   {199, 100, 50}},
        // The alpha band is dropped, not blended into black: the stored blue stays.
        ColourCase{"TranslucentPng", {"-size", "200x100", "xc:rgba(0,0,255,0.2)"}, "clear.png", {0, 0, 255}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(CompressImageTest, AnImageWithinTheBudgetComesBackByteForByte) {
  tolvane_test::TempDir dir;
  for (const char* file : {"small.png", "small.jpg", "small.gif"}) {
    const std::string input = draw_image(dir / file, {"-size", "300x200", "gradient:red-blue"});
    testing::internal::CaptureStdout();
    auto kept = compress_image_to_target_size(to_bytes(input), kImageTargetBytes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(kept) << file << ": " << kept.error();
    EXPECT_EQ(to_text(*kept), input) << file;
  }
}

TEST(CompressImageTest, DataThatDoesNotDecodeFails) {
  tolvane_test::TempDir dir;
  const std::string jpeg = draw_image(dir / "whole.jpg", {"-size", "300x200", "gradient:red-blue"});
  const std::string not_ours = "Failed to decode image: not a JPEG, PNG, GIF, WebP or BMP image";
  struct Case {
    const char* name;
    std::string bytes;
    bool known_format;  // the codec took the data for a picture and failed inside it
  };
  const Case cases[] = {
      {"text", "this is not a picture\n", false},
      {"empty", "", false},
      {"pdf", "%PDF-1.4\n1 0 obj <</Type /Catalog>> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n", false},
      {"svg",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)",
       false},
      // Small enough to be kept as it is, if it decoded.
      {"truncated jpeg", jpeg.substr(0, jpeg.size() / 2), true},
  };
  for (const auto& c : cases) {
    auto failed = compress_image_to_target_size(to_bytes(c.bytes), kImageTargetBytes);
    ASSERT_FALSE(failed) << c.name;
    if (c.known_format) {
      EXPECT_EQ(failed.error().rfind("Failed to decode image: ", 0), 0u) << failed.error();
      EXPECT_NE(failed.error(), not_ours);
    } else {
      EXPECT_EQ(failed.error(), not_ours) << c.name;
    }
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::utils
