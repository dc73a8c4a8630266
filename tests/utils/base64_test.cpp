/*
 * Checks the base64 codec in both directions against a table of plain and encoded pairs, and
 * checks that malformed text gives no value at all.
 */
#include "utils/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tol_vane_desktop_lib::utils::base64_decode;
using tol_vane_desktop_lib::utils::base64_encode;

TEST(Base64, RoundTripsEveryPaddingLength) {
  const struct {
    std::string plain, encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.plain), c.encoded);
    const auto decoded = base64_decode(c.encoded);
    // ASSERT ends the test here, since the next line dereferences the result.
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
  }
}

TEST(Base64, RejectsMalformedText) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm-v", "=Zm9", "Zg==Zg=="}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

}  // namespace
