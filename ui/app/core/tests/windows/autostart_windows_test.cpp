#include <gtest/gtest.h>

#include "reg_tool.hpp"
#include "velarin/ui/desktop/autostart.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

const std::string kKey(kRunKey);

TEST(AutostartWindows, RunValueThroughRegExe) {
    testing::SavedRegValue saved(kKey, "Velarin");
    testing::reg({"delete", kKey, "/v", "Velarin", "/f"});
    const auto exe = path_from_utf8("C:\\Program Files\\Velarin été\\velarin-ui.exe");

    EXPECT_FALSE(autostart_enabled());
    ASSERT_TRUE(set_autostart(exe, false).has_value()) << "turning off an absent value succeeds";
    EXPECT_FALSE(autostart_enabled());

    ASSERT_TRUE(set_autostart(exe, true).has_value());
    EXPECT_TRUE(autostart_enabled());
    ASSERT_TRUE(set_autostart(exe, true).has_value()) << "the second add overwrites";
    const auto stored = testing::reg_value(kKey, "Velarin");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, "REG_SZ");
    EXPECT_EQ(stored->data, "\"C:\\Program Files\\Velarin été\\velarin-ui.exe\" --background");

    ASSERT_TRUE(set_autostart(exe, false).has_value());
    EXPECT_FALSE(autostart_enabled());
    EXPECT_EQ(testing::reg_value(kKey, "Velarin"), std::nullopt);

    // Only the value's existence counts.
    testing::reg({"add", kKey, "/v", "Velarin", "/t", "REG_SZ", "/d", "notepad.exe", "/f"});
    EXPECT_TRUE(autostart_enabled());
}

}  // namespace
}  // namespace velarin::ui
