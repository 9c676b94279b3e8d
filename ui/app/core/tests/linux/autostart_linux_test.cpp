#include <gtest/gtest.h>

#include "../scoped_env.hpp"
#include "../temp_dir.hpp"
#include "velarin/ui/desktop/autostart.hpp"

namespace velarin::ui {
namespace {

TEST(AutostartLinux, DesktopEntryInTheHomeFolder) {
    testing::TempDir home;
    testing::ScopedEnv env("HOME", home.path().string());
    const auto entry = home / ".config" / "autostart" / "velarin.desktop";
    const auto exe = home / "a b" / "velarin-ui";

    EXPECT_FALSE(autostart_enabled());
    ASSERT_TRUE(set_autostart(exe, false).has_value()) << "turning off an absent entry succeeds";
    ASSERT_TRUE(set_autostart(exe, true).has_value());
    EXPECT_TRUE(autostart_enabled());
    ASSERT_TRUE(set_autostart(exe, true).has_value()) << "a second enable overwrites";
    EXPECT_EQ(testing::read_file(entry), autostart_desktop_entry(exe));
    ASSERT_TRUE(set_autostart(exe, false).has_value());
    EXPECT_FALSE(autostart_enabled());
    EXPECT_FALSE(std::filesystem::exists(entry));

    // Any entry of that name counts, whatever it holds.
    testing::write_file(entry, "[Desktop Entry]\nExec=other\n");
    EXPECT_TRUE(autostart_enabled());
}

TEST(AutostartLinux, WithoutHomeNothingIsEnabledAndChangesFail) {
    testing::ScopedEnv env("HOME", std::nullopt);
    EXPECT_FALSE(autostart_enabled());
    EXPECT_FALSE(set_autostart("/usr/bin/velarin-ui", true).has_value());
    testing::ScopedEnv empty("HOME", "");
    EXPECT_FALSE(set_autostart("/usr/bin/velarin-ui", false).has_value());
}

}  // namespace
}  // namespace velarin::ui
