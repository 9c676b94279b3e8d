#include <gtest/gtest.h>

#include <unistd.h>

#include "../scoped_env.hpp"
#include "../temp_dir.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/ui/desktop/clipboard.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/desktop/launch.hpp"

namespace velarin::ui {
namespace {

bool have_xdg_user_dir() { return ::access("/usr/bin/xdg-user-dir", X_OK) == 0; }

TEST(ExportsLinux, DownloadsFromTheXdgUserDirectories) {
    if (!have_xdg_user_dir()) GTEST_SKIP() << "xdg-user-dir is not installed";
    testing::TempDir home;
    testing::ScopedEnv env("HOME", home.path().string());
    testing::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    testing::write_file(home / ".config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Mes Téléchargements\"\n");
    // Named but missing: the fallback folder.
    EXPECT_EQ(downloads_folder(), home / "Downloads");
    std::filesystem::create_directory(home / "Mes Téléchargements");
    EXPECT_EQ(downloads_folder(), home / "Mes Téléchargements");

    const auto report = write_health_report_file("<html></html>");
    ASSERT_TRUE(report.has_value()) << report.error();
    EXPECT_EQ(report->parent_path(), home / "Mes Téléchargements");
    EXPECT_EQ(testing::read_file(*report), "<html></html>");
}

TEST(ExportsLinux, FallbackFolderIsCreatedWhenMissing) {
    testing::TempDir home;
    testing::ScopedEnv env("HOME", home.path().string());
    testing::ScopedEnv config("XDG_CONFIG_HOME", (home / "no-config").string());
    const auto report = write_health_report_file("r");
    ASSERT_TRUE(report.has_value()) << report.error();
    // Without user-dirs.dirs xdg-user-dir names HOME itself: the report goes to HOME/Downloads,
    // created for it, never into HOME.
    EXPECT_EQ(report->parent_path(), home / "Downloads");
    EXPECT_TRUE(std::filesystem::is_directory(home / "Downloads"));
}

TEST(ExportsLinux, HangingToolsAreEndedWithinTheirLimit) {
    testing::TempDir bin;
    testing::TempDir home;
    for (const char* tool : {"xdg-user-dir", "xclip"}) {
        const auto script = bin / tool;
        testing::write_file(script, "#!/bin/sh\nexec sleep 120\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    testing::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
    testing::ScopedEnv env("HOME", home.path().string());
    testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    testing::ScopedEnv display("DISPLAY", ":99");
    const auto bound = kToolTimeLimit + std::chrono::seconds(15);

    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(downloads_folder(), home / "Downloads");  // the fallback once the tool is ended
    EXPECT_LT(std::chrono::steady_clock::now() - started, bound);

    started = std::chrono::steady_clock::now();
    const auto copied = copy_to_clipboard("x");
    ASSERT_FALSE(copied.has_value());
    EXPECT_EQ(copied.error(), hal::time_limit_message(kToolTimeLimit));
    EXPECT_LT(std::chrono::steady_clock::now() - started, bound);
}

TEST(ExportsLinux, NoHomeMeansNoDownloadsFolder) {
    testing::ScopedEnv env("HOME", std::nullopt);
    testing::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(downloads_folder(), std::nullopt);
    EXPECT_EQ(write_health_report_file("r").error(), "dossier Téléchargements introuvable");
}

TEST(LaunchLinux, StartsWithoutWaitingAndReportsAMissingProgram) {
    EXPECT_TRUE(start_detached("true", std::vector<std::string>{"ignored argument"}).has_value());
    const auto missing = start_detached("velarin-no-such-program", std::vector<std::string>{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(missing.error().empty());
}

}  // namespace
}  // namespace velarin::ui
