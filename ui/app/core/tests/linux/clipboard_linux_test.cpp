#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../scoped_env.hpp"
#include "../temp_dir.hpp"
#include "velarin/ui/desktop/clipboard.hpp"

namespace velarin::ui {
namespace {

// A stand-in xclip in PATH that keeps what it reads and exits with the given status.
void install_fake_xclip(const testing::TempDir& bin, int status) {
    const auto script = bin / "xclip";
    testing::write_file(script, "#!/bin/sh\ncat > \"$(dirname \"$0\")/copied\"\nexit " + std::to_string(status) + "\n");
    ::chmod(script.c_str(), 0755);
}

TEST(ClipboardLinux, TextGoesToTheToolsStandardInput) {
    testing::TempDir bin;
    install_fake_xclip(bin, 0);
    testing::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
    testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    testing::ScopedEnv display("DISPLAY", ":99");
    ASSERT_TRUE(copy_to_clipboard("Processeur : é\r\nDisque : x").has_value());
    EXPECT_EQ(testing::read_file(bin / "copied"), "Processeur : é\r\nDisque : x");
}

TEST(ClipboardLinux, FailingToolAndMissingTools) {
    testing::TempDir bin;
    install_fake_xclip(bin, 1);
    testing::ScopedEnv path("PATH", bin.path().string());
    testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    {
        testing::ScopedEnv display("DISPLAY", ":99");
        EXPECT_EQ(copy_to_clipboard("x").error(), "xclip a renvoyé exit code: 1");
    }
    testing::ScopedEnv display("DISPLAY", std::nullopt);
    EXPECT_FALSE(copy_to_clipboard("x").has_value());
    testing::ScopedEnv wl("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_FALSE(copy_to_clipboard("x").has_value()) << "wl-copy is not in PATH";
}

}  // namespace
}  // namespace velarin::ui
