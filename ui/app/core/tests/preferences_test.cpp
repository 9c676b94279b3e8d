#include "velarin/ui/storage/preferences.hpp"

#include <gtest/gtest.h>

#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "velarin/ui/storage/config.hpp"

namespace velarin::ui {
namespace {

using std::filesystem::path;

TEST(ConfigDir, AppDataThenHomeAndEmptyCountsAsUnset) {
    const path appdata("appdata");
    const path home("home");
    EXPECT_EQ(config_dir_from(appdata, home), appdata / "Velarin");
    EXPECT_EQ(config_dir_from(std::nullopt, home), home / ".config" / "Velarin");
    EXPECT_EQ(config_dir_from(path(), home), home / ".config" / "Velarin");
    EXPECT_EQ(config_dir_from(std::nullopt, path()), std::nullopt);
    EXPECT_EQ(config_dir_from(std::nullopt, std::nullopt), std::nullopt);
}

TEST(ConfigDir, ReadsTheEnvironment) {
    testing::ScopedEnv appdata("APPDATA", "");
    testing::ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(config_dir(), std::nullopt);
    {
        testing::ScopedEnv set_home("HOME", "/h");
        EXPECT_EQ(config_dir(), path("/h") / ".config" / "Velarin");
        testing::ScopedEnv set_appdata("APPDATA", "C:/roaming");
        EXPECT_EQ(config_dir(), path("C:/roaming") / "Velarin");
    }
}

TEST(Preferences, FormatIsSevenLinesInFieldOrder) {
    EXPECT_EQ(format_preferences(Preferences{}),
              "run_in_background=true\nstart_with_windows=true\nauto_quiet=false\ndark_mode=true\n"
              "overlay=false\noverlay_top=true\noverlay_left=false\n");
    const Preferences flipped{false, false, true, false, true, false, true};
    EXPECT_EQ(parse_preferences(format_preferences(flipped)), flipped);
}

TEST(Preferences, ParseAppliesOnlyExactKeysAndValues) {
    struct Case {
        const char* text;
        Preferences expected;
    };
    const Preferences d;
    auto with = [&](auto change) {
        Preferences p = d;
        change(p);
        return p;
    };
    const Case cases[] = {
        {"", d},
        {"no equals here\nnor here", d},
        {"dark_mode = false\n", with([](Preferences& p) { p.dark_mode = false; })},
        {"Dark_Mode=false\n", d},
        {"overlay=TRUE\noverlay=1\noverlay=\n", d},
        {"run_in_background=false=1\n", d},
        {"auto_quiet=true\nauto_quiet=false\n", d},
        {"auto_quiet=false\nauto_quiet=true", with([](Preferences& p) { p.auto_quiet = true; })},
        {"overlay=true\r\noverlay_left=true\r\ndark_mode=false\r\n",
         with([](Preferences& p) { p.overlay = p.overlay_left = true, p.dark_mode = false; })},
        {"\xc2\xa0overlay\t=\u2003true \n", with([](Preferences& p) { p.overlay = true; })},
        {"unknown=true\n=false\n", d},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_preferences(c.text), c.expected) << c.text;
}

TEST(Preferences, LoadFallsBackToDefaults) {
    testing::TempDir dir;
    EXPECT_EQ(load_preferences(std::nullopt), Preferences{});
    EXPECT_EQ(load_preferences(dir / "missing"), Preferences{});
    testing::write_file(dir / "preferences", "dark_mode=false\n\xff\n");
    EXPECT_EQ(load_preferences(dir.path()), Preferences{}) << "invalid UTF-8 gives the defaults";
    testing::write_file(dir / "preferences", "dark_mode=false\n");
    EXPECT_FALSE(load_preferences(dir.path()).dark_mode);
    EXPECT_TRUE(load_preferences(dir.path()).overlay_top);
}

TEST(Preferences, UnreadableFilesGiveTheDefaultsAndNoNotice) {
    testing::TempDir dir;
    // Folders in place of both files.
    std::filesystem::create_directory(dir / "preferences");
    std::filesystem::create_directory(dir / "notice-accepted");
    EXPECT_EQ(load_preferences(dir.path()), Preferences{});
    EXPECT_FALSE(read_notice_accepted(dir.path()));
    std::filesystem::remove(dir / "preferences");
    std::filesystem::remove(dir / "notice-accepted");

    // Up to 64 KiB is read; one byte more and the file is not.
    std::string preferences = "dark_mode=false\n";
    preferences += std::string(64 * 1024 - preferences.size(), '\n');
    testing::write_file(dir / "preferences", preferences);
    EXPECT_FALSE(load_preferences(dir.path()).dark_mode);
    testing::write_file(dir / "preferences", preferences + "\n");
    EXPECT_EQ(load_preferences(dir.path()), Preferences{});
    std::string notice = "1" + std::string(64 * 1024 - 1, ' ');
    testing::write_file(dir / "notice-accepted", notice);
    EXPECT_TRUE(read_notice_accepted(dir.path()));
    testing::write_file(dir / "notice-accepted", notice + " ");
    EXPECT_FALSE(read_notice_accepted(dir.path()));
}

TEST(Preferences, SaveCreatesTheFolderAndReplacesTheWholeFile) {
    testing::TempDir dir;
    const auto folder = dir / "deep" / "Velarin";
    Preferences p;
    p.overlay = true;
    ASSERT_TRUE(save_preferences(p, folder).has_value());
    EXPECT_EQ(load_preferences(folder), p);
    testing::write_file(folder / "preferences", std::string(4096, 'x'));
    p.overlay = false;
    ASSERT_TRUE(save_preferences(p, folder).has_value());
    EXPECT_EQ(testing::read_file(folder / "preferences"), format_preferences(p));
    EXPECT_FALSE(std::filesystem::exists(folder / "preferences.tmp"));
}

TEST(Preferences, WritersFailWithoutAFolderOrWhenItCannotBeMade) {
    EXPECT_EQ(save_preferences(Preferences{}, std::nullopt).error(), "dossier de configuration introuvable");
    EXPECT_EQ(write_notice_accepted(std::nullopt).error(), "dossier de configuration introuvable");
    testing::TempDir dir;
    testing::write_file(dir / "file", "x");
    const auto blocked = dir / "file" / "Velarin";
    EXPECT_FALSE(save_preferences(Preferences{}, blocked).has_value());
    EXPECT_FALSE(write_notice_accepted(blocked).has_value());
    // A save that cannot replace what is there (a folder with a file in it) fails, leaving it as
    // it was and no temporary file behind.
    const auto taken = dir / "taken";
    testing::write_file(taken / "preferences" / "kept", "x");
    Preferences changed;
    changed.dark_mode = false;
    EXPECT_FALSE(save_preferences(changed, taken).has_value());
    EXPECT_EQ(testing::read_file(taken / "preferences" / "kept"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(taken), std::filesystem::directory_iterator()), 1);
}

TEST(Preferences, SaveGoesThroughATemporaryFileOfItsOwn) {
    // Whatever was left at a fixed temporary name (here a folder with a file in it) is neither
    // used nor touched, and no temporary file stays behind.
    testing::TempDir dir;
    testing::write_file(dir / "preferences.tmp" / "kept", "x");
    Preferences changed;
    changed.overlay = true;
    const auto saved = save_preferences(changed, dir.path());
    ASSERT_TRUE(saved.has_value()) << saved.error();
    EXPECT_EQ(load_preferences(dir.path()), changed);
    EXPECT_EQ(testing::read_file(dir / "preferences.tmp" / "kept"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST(Preferences, WithoutAnyFolderTheEnvironmentReadersGiveDefaults) {
    testing::ScopedEnv appdata("APPDATA", std::nullopt);
    testing::ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(load_preferences(), Preferences{});
    EXPECT_FALSE(read_notice_accepted());
    EXPECT_EQ(save_preferences(Preferences{}).error(), "dossier de configuration introuvable");
    EXPECT_EQ(write_notice_accepted().error(), "dossier de configuration introuvable");
}

TEST(NoticeFlag, ReadsOneAroundWhiteSpace) {
    testing::TempDir dir;
    EXPECT_FALSE(read_notice_accepted(dir.path()));
    struct Case {
        const char* content;
        bool accepted;
    };
    const Case cases[] = {{"1", true},
                          {"1\r\n", true},
                          {" 1 ", true},
                          {"11", false},
                          {"true", false},
                          {"", false},
                          {"\xff"
                           "1",
                           false}};
    for (const auto& c : cases) {
        testing::write_file(dir / "notice-accepted", c.content);
        EXPECT_EQ(read_notice_accepted(dir.path()), c.accepted) << c.content;
    }
}

TEST(NoticeFlag, WriteCreatesTheFolderAndStoresOneByte) {
    testing::TempDir dir;
    const auto folder = dir / "Velarin";
    ASSERT_TRUE(write_notice_accepted(folder).has_value());
    EXPECT_EQ(testing::read_file(folder / "notice-accepted"), "1");
    EXPECT_TRUE(read_notice_accepted(folder));
}

TEST(Preferences, EnvironmentFolderRoundTrip) {
    testing::TempDir dir;
    testing::ScopedEnv appdata("APPDATA", std::nullopt);
    testing::ScopedEnv home("HOME", dir.path().string());
    Preferences p;
    p.auto_quiet = true;
    ASSERT_TRUE(save_preferences(p).has_value());
    ASSERT_TRUE(write_notice_accepted().has_value());
    EXPECT_EQ(testing::read_file(dir / ".config" / "Velarin" / "preferences"), format_preferences(p));
    EXPECT_EQ(load_preferences(), p);
    EXPECT_TRUE(read_notice_accepted());
}

}  // namespace
}  // namespace velarin::ui
