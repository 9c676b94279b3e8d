#include <gtest/gtest.h>

#include "../scoped_env.hpp"
#include "../temp_dir.hpp"
#include "reg_tool.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/ui/desktop/clipboard.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/desktop/launch.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

const std::string kKey(kShellFoldersKey);
const std::string kName(kDownloadsValueName);

void set_shell_folder(const std::string& type, const std::string& data) {
    ASSERT_EQ(testing::reg({"add", kKey, "/v", kName, "/t", type, "/d", data, "/f"}).exit_code, 0u);
}

TEST(ExportsWindows, DownloadsFolderFromTheShellFolderValue) {
    testing::SavedRegValue saved(kKey, kName);
    testing::TempDir dir;
    const auto folder = dir / "Mes téléchargements";
    std::filesystem::create_directory(folder);
    testing::ScopedEnv profile("USERPROFILE", path_to_utf8(dir / "profile"));

    set_shell_folder("REG_SZ", path_to_utf8(folder));
    EXPECT_EQ(downloads_folder(), folder) << "a path with spaces is kept whole";

    testing::ScopedEnv base("VELARIN_TEST_BASE", path_to_utf8(dir.path()));
    set_shell_folder("REG_EXPAND_SZ", "%VELARIN_TEST_BASE%\\Mes téléchargements");
    EXPECT_EQ(downloads_folder(), folder);

    const auto report = write_health_report_file("<html>é</html>");
    ASSERT_TRUE(report.has_value()) << report.error();
    EXPECT_EQ(report->parent_path(), folder);
    EXPECT_TRUE(path_to_utf8(report->filename()).starts_with("sante-"));
    EXPECT_EQ(testing::read_file(*report), "<html>é</html>");
}

TEST(ExportsWindows, MissingShellFolderFallsBackToTheProfile) {
    testing::SavedRegValue saved(kKey, kName);
    testing::TempDir dir;
    set_shell_folder("REG_SZ", path_to_utf8(dir / "gone"));
    {
        testing::ScopedEnv profile("USERPROFILE", path_to_utf8(dir / "profile"));
        EXPECT_EQ(downloads_folder(), dir / "profile" / "Downloads");
        const auto report = write_health_report_file("r");
        ASSERT_TRUE(report.has_value()) << report.error();
        EXPECT_EQ(report->parent_path(), dir / "profile" / "Downloads") << "created when missing";
    }
    testing::reg({"delete", kKey, "/v", kName, "/f"});
    testing::ScopedEnv no_profile("USERPROFILE", std::nullopt);
    EXPECT_EQ(downloads_folder(), std::nullopt);
    EXPECT_EQ(write_health_report_file("r").error(), "dossier Téléchargements introuvable");
}

TEST(LaunchWindows, StartsWithoutWaitingAndReportsAMissingProgram) {
    const auto cmd = hal::system_program_path("cmd.exe");
    ASSERT_TRUE(cmd.has_value());
    EXPECT_TRUE(start_detached(*cmd, std::vector<std::string>{"/c", "exit", "0"}).has_value());
    testing::TempDir dir;
    const auto missing = start_detached(path_to_utf8(dir / "no-such.exe"), std::vector<std::string>{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(missing.error().empty());
}

TEST(ClipboardWindows, MissingClipExeGivesTheSystemsText) {
    const auto clip = hal::system_program_path("clip.exe");
    ASSERT_TRUE(clip.has_value());
    if (std::filesystem::exists(path_from_utf8(*clip))) GTEST_SKIP() << "clip.exe is present";
    const auto copied = copy_to_clipboard("é");
    ASSERT_FALSE(copied.has_value());
    EXPECT_FALSE(copied.error().empty());
}

}  // namespace
}  // namespace velarin::ui
