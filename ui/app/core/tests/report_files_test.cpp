#include "velarin/ui/report/report_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "sample_machines.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The "{}" part of a status made from a template, given the template's text before and after it.
std::string filled_part(const std::string& status, std::string_view before, std::string_view after) {
    if (status.rfind(before, 0) != 0 || status.size() < before.size() + after.size()) return {};
    return status.substr(before.size(), status.find(after, before.size()) - before.size());
}

TEST(SaveMachineProfile, WritesTheDocumentIntoTheExportsFolder) {
    testing::TempDir config;
    testing::ScopedEnv appdata("APPDATA", path_to_utf8(config.path()));
    const MachineSummary summary = samples::full_summary();
    const hal::SystemReport report = samples::full_report();

    const std::string status = save_machine_profile(summary, report, {}, english_texts());
    const std::string name = filled_part(status, "Profile saved: ", " \u00b7 exports folder");
    ASSERT_EQ(name.rfind("profil-", 0), 0u) << status;
    ASSERT_EQ(name.substr(name.size() - 5), ".json");
    EXPECT_EQ(read_file(config.path() / "Velarin" / "exports" / path_from_utf8(name)),
              *machine_profile_json(summary, report, {}));
}

TEST(SaveMachineProfile, FailuresBecomeTheExportFailedText) {
    {
        testing::ScopedEnv appdata("APPDATA", std::nullopt);
        testing::ScopedEnv home("HOME", std::nullopt);
        EXPECT_EQ(save_machine_profile({}, {}, {}, french_texts()),
                  "Export impossible : dossier de configuration introuvable");
    }
    testing::TempDir config;
    testing::ScopedEnv appdata("APPDATA", path_to_utf8(config.path()));
    std::filesystem::create_directories(config.path() / "Velarin");
    std::ofstream(config.path() / "Velarin" / "exports") << "a file where the folder should be";
    const std::string status = save_machine_profile({}, {}, {}, english_texts());
    EXPECT_EQ(status.rfind("Export failed: ", 0), 0u) << status;
    EXPECT_GT(status.size(), std::string("Export failed: ").size());
}

TEST(SaveHealthReport, WritesIntoDownloadsAndReportsAnOpeningFailure) {
    testing::TempDir home;
    testing::ScopedEnv env_home("HOME", path_to_utf8(home.path()));
    testing::ScopedEnv profile("USERPROFILE", path_to_utf8(home.path()));
    const HealthReportInput input{samples::full_summary(), samples::full_report(), "PC0ABCDE", samples::kGeneratedAt,
                                  hal::BatteryPresence::Present};
    std::filesystem::path opened;
    const std::string status = save_health_report(input, false, french_texts(), [&](const std::filesystem::path& path) {
        opened = path;
        return IoResult<void>(std::unexpected(std::string("explorer.exe introuvable")));
    });
    // The line names the file and the Downloads folder.
    const std::string name = path_to_utf8(opened.filename());
    ASSERT_EQ(name.rfind("sante-", 0), 0u) << status;
    EXPECT_EQ(status, "Rapport téléchargé : " + name +
                          " \u00b7 dossier Téléchargements, ouvert dans le navigateur \u2014 explorer.exe introuvable");
    EXPECT_EQ(read_file(opened), build_health_report(input, false));
    std::filesystem::remove(opened);
}

}  // namespace
}  // namespace velarin::ui
