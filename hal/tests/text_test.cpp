#include "velarin/hal/text.hpp"

#include <gtest/gtest.h>

using namespace velarin::hal;

TEST(Text, TrimUnicodeWhiteSpace) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"  LENOVO  ", "LENOVO"},
        {"\t\r\n", ""},
        {"\xC2\xA0"
         "20F6\xE3\x80\x80",
         "20F6"},                                // NBSP before, ideographic space after
        {"\xE2\x80\x83x y\xE2\x80\xA8", "x y"},  // em space, line separator
        {"caf\xC3\xA9", "caf\xC3\xA9"},          // a non-space multibyte tail is kept
        {"\xFF ", "\xFF"},                       // invalid bytes are not white space
    };
    for (const auto& c : cases) EXPECT_EQ(trim_unicode(c.in), c.out) << c.in;
}

TEST(Text, AsciiOnlyCaseFolding) {
    EXPECT_TRUE(equals_ignore_ascii_case("ThinkPad X260", "THINKPAD x260"));
    EXPECT_FALSE(equals_ignore_ascii_case("\xC3\xA9", "\xC3\x89"));  // é vs É: not ASCII
    EXPECT_FALSE(equals_ignore_ascii_case("abc", "abcd"));
    EXPECT_EQ(to_lower_ascii("R02ET71W \xC3\x89"), "r02et71w \xC3\x89");
}

TEST(Text, LossyUtf8ReplacesMaximalSubparts) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"plain", "plain"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xE2\x82", "\xEF\xBF\xBD"},                              // truncated sequence: one U+FFFD
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: one per byte
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_lossy(c.in), c.out);
        EXPECT_TRUE(is_valid_utf8(utf8_lossy(c.in)));
    }
    EXPECT_FALSE(is_valid_utf8("\xFF"));
}

TEST(Text, CodePointsOfEachLengthAndOfInvalidBytes) {
    EXPECT_EQ(code_points("a\xC2\x85\xE2\x80\xA8\xF0\x9F\x98\x80"), std::u32string(U"a\u0085\u2028\U0001F600"));
    // A cut sequence, a lone continuation byte and an overlong form each give one U+FFFD.
    EXPECT_EQ(code_points("\xE2\x80"), std::u32string(U"\uFFFD"));
    EXPECT_EQ(code_points("\x80x"), std::u32string(U"\uFFFDx"));
    EXPECT_EQ(code_points("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));
}

TEST(Text, WidenNarrowRoundTrip) {
    const std::string s = "accès \xF0\x9F\x98\x80 \\\\.\\pipe\\VelarinHal";
    EXPECT_EQ(narrow(widen(s)), s);
    EXPECT_EQ(narrow(widen("\xFF")), "\xEF\xBF\xBD");
}

// A point, whatever the locale the desktop program runs in, and the rounding of printf's "%.Nf".
TEST(Text, FixedDecimals) {
    EXPECT_EQ(fixed_decimals(45.0, 1), "45.0");
    EXPECT_EQ(fixed_decimals(-0.25, 3), "-0.250");
    EXPECT_EQ(fixed_decimals(0.4, 2), "0.40");
    EXPECT_EQ(fixed_decimals(671088640.0, 1), "671088640.0");
    EXPECT_EQ(fixed_decimals(20.04, 1), "20.0");
    EXPECT_EQ(fixed_decimals(2.5, 0), "2");  // ties to even, as printf
}
