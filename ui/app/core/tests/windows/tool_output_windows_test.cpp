#include <gtest/gtest.h>

#include <windows.h>

#include "velarin/ui/tool_output.hpp"

namespace velarin::ui {
namespace {

// What a console tool writes into a pipe: its text in the console's output code page.
std::string console_bytes(const std::wstring& text) {
    UINT code_page = GetConsoleOutputCP();
    if (code_page == 0) code_page = GetOEMCP();
    const int n =
        WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

TEST(ToolOutputWindows, ConsoleCodePageTextBecomesUtf8) {
    EXPECT_EQ(decode_tool_output(console_bytes(L"C:\\Users\\Zo\u00e9\\T\u00e9l\u00e9chargements")),
              "C:\\Users\\Zoé\\Téléchargements");
    EXPECT_EQ(decode_tool_output("d\xc3\xa9j\xc3\xa0 UTF-8"), "déjà UTF-8");
    EXPECT_EQ(decode_tool_output("ascii"), "ascii");
}

}  // namespace
}  // namespace velarin::ui
