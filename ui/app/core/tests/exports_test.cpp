#include "velarin/ui/storage/exports.hpp"

#include <gtest/gtest.h>

#include <map>

#include "temp_dir.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

TEST(Exports, FolderAndFileNames) {
    EXPECT_EQ(exports_dir_from(std::nullopt).error(), "dossier de configuration introuvable");
    EXPECT_EQ(*exports_dir_from(std::filesystem::path("cfg")), std::filesystem::path("cfg") / "exports");
    EXPECT_EQ(export_file_name("thermique", 1781654400, "csv"), "thermique-1781654400.csv");
    EXPECT_EQ(export_file_name("profil", 0, "json"), "profil-0.json");
}

TEST(Exports, WritingCreatesTheFolderAndTheSameSecondReplaces) {
    testing::TempDir dir;
    const auto folder = dir / "Velarin" / "exports";
    const auto first = write_export_file_at(folder, "thermique", "csv", "first", 1781654400);
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(*first, folder / "thermique-1781654400.csv");
    const auto second = write_export_file_at(folder, "thermique", "csv", "second", 1781654400);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(testing::read_file(*first), "second");

    const auto now = write_export_file(folder, "profil", "json", "{}");
    ASSERT_TRUE(now.has_value());
    const std::string name = path_to_utf8(now->filename());
    EXPECT_TRUE(name.starts_with("profil-") && name.ends_with(".json")) << name;
    EXPECT_EQ(name.size(), std::string("profil-1781654400.json").size()) << "ten digits of a present-day time";

    testing::write_file(dir / "file", "x");
    EXPECT_FALSE(write_export_file_at(dir / "file" / "exports", "profil", "json", "{}", 1).has_value());
}

TEST(Exports, RegQueryValueLine) {
    struct Case {
        const char* output;
        std::optional<RegistryValue> value;
    };
    const Case cases[] = {
        {"\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\r\n"
         "    {374DE290-123F-4565-9164-39C4925E467B}    REG_SZ    C:\\Users\\Zoé Martin\\Downloads\r\n\r\n",
         RegistryValue{"REG_SZ", "C:\\Users\\Zoé Martin\\Downloads"}},
        {"{x}\tREG_EXPAND_SZ\t%USERPROFILE%\\Downloads  \n",
         RegistryValue{"REG_EXPAND_SZ", "%USERPROFILE%\\Downloads"}},
        {"name REG_SZ a\nother REG_SZ b\n", RegistryValue{"REG_SZ", "a"}},
        {"HKEY_CURRENT_USER\\Shell Folders\n", std::nullopt},
        {"name REG_SZ\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_reg_query_value(c.output), c.value) << c.output;
}

TEST(Exports, EnvironmentReferencesExpandLikeWindows) {
    const std::map<std::string, std::string> env{{"USERPROFILE", "C:\\Users\\z"}, {"A", "1"}};
    const auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"%USERPROFILE%\\Downloads", "C:\\Users\\z\\Downloads"},
        {"%A%%A%", "11"},
        {"%MISSING%\\x", "%MISSING%\\x"},
        {"50% %A%", "50% 1"},
        {"%%A%", "%1"},
        {"tail %", "tail %"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_environment_references(c.text, lookup), c.expanded) << c.text;
}

TEST(Exports, RegistryFolderIsUsedOnlyWhenItExists) {
    testing::TempDir dir;
    const auto folder = dir / "Mes téléchargements";
    std::filesystem::create_directory(folder);
    const std::string existing =
        "    {374DE290-123F-4565-9164-39C4925E467B}    REG_SZ    " + path_to_utf8(folder) + "\r\n";
    EXPECT_EQ(downloads_folder_from_registry(existing), folder);
    const std::string missing =
        "    {374DE290-123F-4565-9164-39C4925E467B}    REG_SZ    " + path_to_utf8(dir / "gone") + "\r\n";
    EXPECT_EQ(downloads_folder_from_registry(missing), std::nullopt);
    EXPECT_EQ(downloads_folder_from_registry("garbage"), std::nullopt);
}

}  // namespace
}  // namespace velarin::ui
