#include "velarin/ui/sections/page_sections.hpp"

#include <gtest/gtest.h>

#include "../sample_machines.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "../temp_dir.hpp"
#include "sample_start.hpp"

namespace velarin::ui {
namespace {

const hal::PowerStatus kOnBattery{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 64};

void expect_empty_pages(const PageSections& sections) {
    for (const std::size_t page : {kSystemPage, kSupervisionPage, kAboutPage, kSettingsPage}) {
        EXPECT_EQ(sections[page], PageSection{}) << page;
    }
}

TEST(PageSections, SampleMachineInFrench) {
    const samples::SampleStart start(french_texts(), samples::full_report());
    ASSERT_TRUE(start.catalog);
    ASSERT_TRUE(start.profiles);
    const PageSections sections = build_page_sections(start.inputs(kOnBattery, 58.0));
    expect_empty_pages(sections);

    // The firmware reports "R02ET71W (1.44 )"; the catalogue's newest X260 release is 1.47.
    EXPECT_EQ(
        sections[kBiosPage],
        (PageSection{{{"Version BIOS", "LENOVO R02ET71W (1.44 )",
                       "SMBIOS type 0 (BIOS) : Vendor ; SMBIOS type 0 (BIOS) : Version"},
                      {"Date BIOS", "07/08/2019", "SMBIOS type 0 (BIOS) : Release Date"},
                      {"Dernière version publiée", "1.47 (R02ET74W), 2021-01-14", "Catalogue local · 2026-10-23"}},
                     "Mise à jour disponible : 1.47 (R02ET74W), 2021-01-14. Vérifiez la page Lenovo du modèle "
                     "avant de flasher."}));

    const PageSection& performance = sections[kPerformancePage];
    ASSERT_EQ(performance.rows.size(), 7u);
    EXPECT_EQ(performance.rows[2].value, "2.50 GHz");
    EXPECT_EQ(performance.rows[4], (DetailRow{"Température processeur", "non disponible sur cette machine",
                                              "MSAcpi_ThermalZoneTemperature"}));

    EXPECT_EQ(sections[kThermalPage].rows,
              (std::vector<DetailRow>{{"Température CPU", "58.0 °C",
                                       "PawnIO (lecture seule) · MSR 0x1A2/0x19C (Intel) · SMN 0x59800 (AMD)"}}));

    const PageSection& battery = sections[kBatteryPage];
    ASSERT_EQ(battery.rows.size(), 7u);
    EXPECT_EQ(battery.rows[0].value, "sur batterie");
    EXPECT_EQ(battery.rows[2].value, "64 %");
    EXPECT_EQ(battery.rows[5].value, "25 %");
    EXPECT_EQ(battery.rows[6].value, "412");

    EXPECT_EQ(sections[kDevicesPage].rows.size(), 4u);
    EXPECT_EQ(sections[kProfilesPage].rows,
              (std::vector<DetailRow>{{"Lab 14 Gen 2", "modèle · MTM 20AB, 20AC", "lab-14-gen2"},
                                      {"ThinkPad X1 Nano", "famille", "thinkpad-x1-nano"},
                                      {"ThinkPad X260", "modèle · MTM 20F5, 20F6", "thinkpad-x260"}}));
    EXPECT_EQ(sections[kStabilityPage].rows,
              (std::vector<DetailRow>{{"Erreurs et critiques (7 jours)", "3", "Journal System (7 jours)"}}));
    EXPECT_EQ(sections[kDiagnosticsPage], hardware_section(french_texts(), start.report));
}

TEST(PageSections, LabelsFollowTheLanguageSourcesDoNot) {
    const samples::SampleStart fr(french_texts(), samples::full_report());
    const samples::SampleStart en(english_texts(), samples::full_report());
    const PageSections a = build_page_sections(fr.inputs(kOnBattery, 58.0));
    const PageSections b = build_page_sections(en.inputs(kOnBattery, 58.0));
    for (std::size_t page = 0; page < kPageCount; ++page) {
        ASSERT_EQ(a[page].rows.size(), b[page].rows.size()) << page;
        for (std::size_t i = 0; i < a[page].rows.size(); ++i) {
            EXPECT_EQ(a[page].rows[i].source.empty(), b[page].rows[i].source.empty());
            // The catalogue row's source carries its translated "Local catalog" label.
            if (page != kBiosPage || i != 2) {
                EXPECT_EQ(a[page].rows[i].source, b[page].rows[i].source) << page << " " << i;
            }
        }
    }
    EXPECT_EQ(b[kBiosPage].rows[2].source, "Local catalog · 2026-10-23");
    EXPECT_EQ(b[kBatteryPage].rows[0], (DetailRow{"Power supply", "on battery", "GetSystemPowerStatus"}));
    EXPECT_EQ(b[kDiagnosticsPage].rows[1].label, "Cores / threads");
    EXPECT_NE(a[kProfilesPage].note, b[kProfilesPage].note);
}

TEST(PageSections, FailedReportStillGivesARowPerSection) {
    const samples::SampleStart start(english_texts(), hal::SystemReport{});
    const PageSections sections =
        build_page_sections(start.inputs(std::nullopt, std::unexpected(std::string("ressource non disponible : x"))));
    expect_empty_pages(sections);
    for (const std::size_t page : {kBiosPage, kPerformancePage, kThermalPage, kBatteryPage, kDevicesPage, kProfilesPage,
                                   kStabilityPage, kDiagnosticsPage}) {
        EXPECT_FALSE(sections[page].rows.empty()) << page;
    }
    EXPECT_EQ(sections[kDevicesPage], unavailable_section(english_texts()));
    EXPECT_EQ(sections[kStabilityPage], unavailable_section(english_texts()));
    EXPECT_EQ(sections[kThermalPage].rows, (std::vector<DetailRow>{{"Data", "not available on this machine", ""}}));
}

TEST(PageSections, WithoutCatalogueTheBiosPageHasTwoRows) {
    samples::SampleStart start(french_texts(), samples::full_report());
    start.catalog = std::unexpected(hal::CatalogError{});
    const PageSections sections = build_page_sections(start.inputs(kOnBattery, 58.0));
    ASSERT_EQ(sections[kBiosPage].rows.size(), 2u);
    EXPECT_EQ(sections[kBiosPage].note, "Aucune version publiée au catalogue pour ce modèle : comparaison impossible.");
}

TEST(PageSections, OneInvalidProfileFileFailsTheWholeList) {
    testing::TempDir folder;
    std::filesystem::copy_file(std::filesystem::path(samples::shipped_profiles()) / "thinkpad-x260.toml",
                               folder / "a-valid.toml");
    testing::write_file(folder / "b-broken.toml", "schema_version = 1\nid = \n");
    samples::SampleStart start(french_texts(), samples::full_report());
    start.profiles = hal::load_profiles(folder.path());
    ASSERT_FALSE(start.profiles);
    const PageSections sections = build_page_sections(start.inputs(kOnBattery, 58.0));
    EXPECT_TRUE(sections[kProfilesPage].rows.empty());
    EXPECT_EQ(sections[kProfilesPage].note, start.profiles.error().message);
    EXPECT_NE(sections[kProfilesPage].note.find("b-broken.toml"), std::string::npos);
}

TEST(PageSections, ThermalRebuildReplacesOnlyItsEntry) {
    hal::SystemReport report = samples::full_report();
    report.thermal_zones = std::vector<hal::ThermalZone>{{"\\_TZ.THM0", 44.0}};
    const samples::SampleStart start(english_texts(), report);
    PageSections sections = build_page_sections(start.inputs(kOnBattery, 58.0));
    const PageSections before = sections;

    // A fresh reading on the page's next visit; the zones stay those of the start-up report.
    replace_thermal_section(sections, english_texts(), start.report, std::unexpected(std::string("accès refusé : x")));
    for (std::size_t page = 0; page < kPageCount; ++page) {
        if (page != kThermalPage) {
            EXPECT_EQ(sections[page], before[page]) << page;
        }
    }
    const DetailRow zone{"\\_TZ.THM0", "44.0 °C", "MSAcpi_ThermalZoneTemperature"};
    EXPECT_EQ(before[kThermalPage].rows.size(), 2u);
    EXPECT_EQ(before[kThermalPage].rows[1], zone);
    EXPECT_EQ(sections[kThermalPage].rows, std::vector<DetailRow>{zone});
    EXPECT_TRUE(sections[kThermalPage].note.starts_with("CPU temperature unavailable: accès refusé : x."));

    replace_thermal_section(sections, english_texts(), start.report, 61.0);
    EXPECT_EQ(sections[kThermalPage].rows[0].value, "61.0 °C");
    EXPECT_EQ(sections[kThermalPage].rows[1], zone);
}

}  // namespace
}  // namespace velarin::ui
