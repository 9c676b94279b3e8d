#include "velarin/ui/desktop/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "temp_dir.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, OptionValueTakesTheFirstPairAndIgnoresATrailingOption) {
    EXPECT_EQ(option_value(Args{"--lang", "fr", "--lang", "en"}, "--lang"), "fr");
    EXPECT_EQ(option_value(Args{"--lang"}, "--lang"), std::nullopt);
    EXPECT_EQ(option_value(Args{"x", "--lang"}, "--lang"), std::nullopt);
    EXPECT_EQ(option_value(Args{"--profiles", "--read-only"}, "--profiles"), "--read-only");
    EXPECT_EQ(option_value(Args{"--profiles", " dir "}, "--profiles"), " dir ");
    EXPECT_EQ(option_value(Args{"--profiles=dir"}, "--profiles"), std::nullopt);
}

TEST(CommandLine, FlagsMatchWholeArgumentsExactly) {
    EXPECT_TRUE(has_flag(Args{"--read-only"}, "--read-only"));
    EXPECT_TRUE(has_flag(Args{"a", "b", "--read-only", "--read-only"}, "--read-only"));
    EXPECT_FALSE(has_flag(Args{"--Read-Only"}, "--read-only"));
    EXPECT_FALSE(has_flag(Args{"--read-only=1"}, "--read-only"));
    EXPECT_FALSE(has_flag(Args{"-r"}, "--read-only"));
    EXPECT_FALSE(has_flag(Args{}, "--background"));
}

TEST(CommandLine, ProfilesValueDoublesAsAFlagWhenItIsOne) {
    const Args args{"--profiles", "--read-only"};
    testing::TempDir dir;
    EXPECT_EQ(choose_profiles_folder(args, std::nullopt, dir.path()), std::filesystem::path("--read-only"));
    EXPECT_TRUE(has_flag(args, "--read-only"));
}

TEST(CommandLine, ProfilesFolderSearchOrder) {
    testing::TempDir work;
    testing::TempDir install;
    const auto exe = install / "velarin-ui.exe";

    // Neither candidate exists: "profiles", relative.
    EXPECT_EQ(choose_profiles_folder(Args{"--profiles"}, exe, work.path()), std::filesystem::path("profiles"));
    EXPECT_EQ(choose_profiles_folder(Args{}, std::nullopt, work.path()), std::filesystem::path("profiles"));

    // Beside the executable.
    std::filesystem::create_directory(install / "profiles");
    EXPECT_EQ(choose_profiles_folder(Args{}, exe, work.path()), install / "profiles");
    // An executable path without a parent folder is skipped.
    EXPECT_EQ(choose_profiles_folder(Args{}, std::filesystem::path("velarin-ui.exe"), work.path()),
              std::filesystem::path("profiles"));

    // A plain file named profiles in the working directory is not a folder.
    testing::write_file(work / "profiles", "x");
    EXPECT_EQ(choose_profiles_folder(Args{}, exe, work.path()), install / "profiles");

    // The working directory's folder wins.
    testing::TempDir work2;
    std::filesystem::create_directory(work2 / "profiles");
    EXPECT_EQ(choose_profiles_folder(Args{}, exe, work2.path()), std::filesystem::path("profiles"));

    // A given folder is used as given, even if it does not exist.
    EXPECT_EQ(choose_profiles_folder(Args{"--profiles", "nowhere"}, exe, work2.path()),
              std::filesystem::path("nowhere"));
}

TEST(CommandLine, ProfilesValueKeepsNonAsciiText) {
    testing::TempDir work;
    const auto folder = choose_profiles_folder(Args{"--profiles", "profils-été"}, std::nullopt, work.path());
    EXPECT_EQ(path_to_utf8(folder), "profils-été");
}

}  // namespace
}  // namespace velarin::ui
