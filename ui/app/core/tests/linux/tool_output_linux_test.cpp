#include <gtest/gtest.h>

#include "velarin/ui/tool_output.hpp"

namespace velarin::ui {
namespace {

TEST(ToolOutputLinux, InvalidBytesAreReplaced) {
    EXPECT_EQ(decode_tool_output("/home/zoé"), "/home/zoé");
    EXPECT_EQ(decode_tool_output("bad \xff byte"), "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace velarin::ui
