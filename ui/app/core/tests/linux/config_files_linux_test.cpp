// Special files in the configuration folder: a FIFO is never waited on, a link to a device is
// never read; both read as absent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "../temp_dir.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {
namespace {

TEST(ConfigFiles, FifosAndDevicesGiveTheDefaultsAndNoNotice) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "preferences").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "notice-accepted").c_str(), 0600), 0);
    EXPECT_EQ(load_preferences(dir.path()), Preferences{});
    EXPECT_FALSE(read_notice_accepted(dir.path()));

    std::filesystem::remove(dir / "preferences");
    std::filesystem::remove(dir / "notice-accepted");
    std::filesystem::create_symlink("/dev/zero", dir / "preferences");
    std::filesystem::create_symlink("/dev/zero", dir / "notice-accepted");
    EXPECT_EQ(load_preferences(dir.path()), Preferences{});
    EXPECT_FALSE(read_notice_accepted(dir.path()));
}

}  // namespace
}  // namespace velarin::ui
