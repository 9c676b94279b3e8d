#include "velarin/ui/desktop/clipboard.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velarin::ui {
namespace {

TEST(Clipboard, LinesAreJoinedWithCrLfBetween) {
    EXPECT_EQ(diagnostics_text_lines(std::vector<std::string>{}), "");
    EXPECT_EQ(diagnostics_text_lines(std::vector<std::string>{"a"}), "a");
    EXPECT_EQ(diagnostics_text_lines(std::vector<std::string>{"Processeur : x (WMI)", "b : c", "d"}),
              "Processeur : x (WMI)\r\nb : c\r\nd");
}

TEST(Clipboard, TextIsSentAsUtf16WithByteOrderMark) {
    EXPECT_EQ(clipboard_utf16le(""), std::string("\xFF\xFE"));
    EXPECT_EQ(clipboard_utf16le("A\r\n"), std::string("\xFF\xFE"
                                                      "A\0\r\0\n\0",
                                                      8));
    // é U+00E9, € U+20AC, 😀 U+1F600 (a surrogate pair)
    EXPECT_EQ(clipboard_utf16le("é€😀"), std::string("\xFF\xFE\xE9\x00\xAC\x20\x3D\xD8\x00\xDE", 10));
    // An invalid byte becomes U+FFFD rather than garbage.
    EXPECT_EQ(clipboard_utf16le("\xff"), std::string("\xFF\xFE\xFD\xFF", 4));
}

TEST(Clipboard, ToolFailureNamesTheExitStatus) {
    EXPECT_EQ(clipboard_tool_failure("clip.exe", 1), "clip.exe a renvoyé exit code: 1");
}

}  // namespace
}  // namespace velarin::ui
