#include "velarin/ui/sections/report_sections.hpp"

#include <gtest/gtest.h>

#include "../sample_machines.hpp"

namespace velarin::ui {
namespace {

constexpr const char* kSensor = "PawnIO (lecture seule) · MSR 0x1A2/0x19C (Intel) · SMN 0x59800 (AMD)";
constexpr const char* kZone = "MSAcpi_ThermalZoneTemperature";
constexpr const char* kFrNote =
    "Zones thermiques ACPI du firmware. Ventilateurs et capteurs de l'Embedded Controller : non lus dans cette "
    "version.";
const std::string kFailure = "accès refusé : PawnIO exige des droits administrateur (erreur 5)";

hal::SystemReport with_zones(std::optional<std::vector<hal::ThermalZone>> zones) {
    hal::SystemReport report;
    report.thermal_zones = std::move(zones);
    return report;
}

TEST(ThermalSection, TemperatureAndZones) {
    const std::vector<hal::ThermalZone> two = {{"\\_TZ.THM0", 45.0}, {"\\_TZ.THM1", 51.05}};
    const DetailRow zone0{"\\_TZ.THM0", "45.0 °C", kZone};
    const DetailRow zone1{"\\_TZ.THM1", "51.0 °C", kZone};  // 51.05 is just below the half in binary
    const DetailRow no_data{"Donnée", "non disponible sur cette machine", ""};
    const std::string failed_note =
        "Température CPU indisponible : " + kFailure + ". Repli sur les zones ACPI ci-dessous. " + kFrNote;
    const struct {
        const char* name;
        hal::SystemReport report;
        TemperatureReading temperature;
        PageSection expected;
    } cases[] = {
        {"read, two zones", with_zones(two), 62.35, {{{"Température CPU", "62.4 °C", kSensor}, zone0, zone1}, kFrNote}},
        {"read, no zone", with_zones(std::nullopt), 40.0, {{{"Température CPU", "40.0 °C", kSensor}}, kFrNote}},
        {"read, empty zone list",
         with_zones(std::vector<hal::ThermalZone>{}),
         40.0,
         {{{"Température CPU", "40.0 °C", kSensor}}, kFrNote}},
        {"failed, two zones", with_zones(two), std::unexpected(kFailure), {{zone0, zone1}, failed_note}},
        {"failed, no zone", with_zones(std::nullopt), std::unexpected(kFailure), {{no_data}, failed_note}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thermal_section(french_texts(), c.report, c.temperature), c.expected);
    }
}

TEST(ThermalSection, FailureTextIsInsertedOnceAndVerbatim) {
    const PageSection section =
        thermal_section(english_texts(), hal::SystemReport{}, std::unexpected(std::string("odd {} text")));
    EXPECT_EQ(section.note,
              "CPU temperature unavailable: odd {} text. Falling back to the ACPI zones below. "
              "ACPI thermal zones from firmware. Fans and Embedded Controller sensors: not read in this version.");
    EXPECT_EQ(section.rows, (std::vector<DetailRow>{{"Data", "not available on this machine", ""}}));
}

TEST(TemperatureReading, FailureInTheLibraryDisplayForm) {
    EXPECT_EQ(temperature_reading(51.5), TemperatureReading(51.5));
    EXPECT_EQ(temperature_reading(
                  std::unexpected(hal::HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)"))),
              TemperatureReading(std::unexpected(kFailure)));
}

TEST(PnpSection, CountsThenDevicesInError) {
    hal::SystemReport report;
    EXPECT_EQ(pnp_section(english_texts(), report), unavailable_section(english_texts()));

    report.devices = hal::PnpDevices{143, {}};
    EXPECT_EQ(pnp_section(english_texts(), report),
              (PageSection{{{"PnP devices", "143", "Win32_PnPEntity"}, {"Devices with errors", "0", "Win32_PnPEntity"}},
                           ""}));

    const PageSection sample = pnp_section(french_texts(), samples::full_report());
    const std::vector<DetailRow> expected = {
        {"Périphériques PnP", "142", "Win32_PnPEntity"},
        {"Périphériques en erreur", "2", "Win32_PnPEntity"},
        {"Périphérique inconnu", "code d'erreur 28", "Win32_PnPEntity"},
        {"Contrôleur SM Bus", "code d'erreur 28", "Win32_PnPEntity"},
    };
    EXPECT_EQ(sample.rows, expected);
    EXPECT_EQ(sample.note, "");
}

hal::MachineProfile profile(std::string id, std::string name, hal::ProfileScope scope, std::vector<std::string> mtm) {
    hal::MachineProfile p;
    p.schema_version = 1;
    p.id = std::move(id);
    p.display_name = std::move(name);
    p.scope = scope;
    p.matches.mtm = std::move(mtm);
    return p;
}

TEST(ProfilesSection, LoadedEmptyAndFailed) {
    const std::vector<hal::MachineProfile> loaded = {
        profile("thinkpad-x1-nano", "ThinkPad X1 Nano Gen 1", hal::ProfileScope::Model, {"20UN", "20UQ"}),
        profile("thinkpad-x260", "ThinkPad X260", hal::ProfileScope::Model, {"20F6"}),
        profile("thinkpad-t-family", "ThinkPad T", hal::ProfileScope::Family, {}),
    };
    const PageSection fr = profiles_section(french_texts(), ProfilesLoad(loaded));
    EXPECT_EQ(fr.rows, (std::vector<DetailRow>{
                           {"ThinkPad X1 Nano Gen 1", "modèle · MTM 20UN, 20UQ", "thinkpad-x1-nano"},
                           {"ThinkPad X260", "modèle · MTM 20F6", "thinkpad-x260"},
                           {"ThinkPad T", "famille", "thinkpad-t-family"},
                       }));
    EXPECT_EQ(fr.note, french_texts()[TextEntry::ProfilesNote]);
    EXPECT_EQ(profiles_section(english_texts(), ProfilesLoad(loaded)).rows[2].value, "family");

    EXPECT_EQ(profiles_section(english_texts(), ProfilesLoad(std::vector<hal::MachineProfile>{})),
              (PageSection{{{"no profile loaded", "", ""}}, ""}));

    const hal::ProfileLoadError error{hal::ProfileLoadError::InvalidData,
                                      "profiles/bad.toml : TOML invalide : expected '=' (ligne 3, colonne 7)"};
    EXPECT_EQ(profiles_section(french_texts(), ProfilesLoad(std::unexpected(error))), (PageSection{{}, error.message}));
}

TEST(EventLogSection, CountThenRecentEvents) {
    hal::SystemReport report;
    EXPECT_EQ(event_log_section(french_texts(), report), unavailable_section(french_texts()));

    report.events = hal::SystemEvents{0, {}};
    EXPECT_EQ(event_log_section(english_texts(), report),
              (PageSection{{{"Errors and criticals (7 days)", "0", "Journal System (7 jours)"}}, ""}));

    report.events = hal::SystemEvents{7,
                                      {{"2026-12-15 09:41", "Microsoft-Windows-Kernel-Power", 41,
                                        "The system has rebooted without cleanly shutting down."},
                                       {"2026-12-14 18:02", "disk", 7, ""}}};
    const PageSection section = event_log_section(french_texts(), report);
    EXPECT_EQ(section.rows, (std::vector<DetailRow>{
                                {"Erreurs et critiques (7 jours)", "7", "Journal System (7 jours)"},
                                {"2026-12-15 09:41 · Microsoft-Windows-Kernel-Power (41)",
                                 "The system has rebooted without cleanly shutting down.", "Journal System (7 jours)"},
                                {"2026-12-14 18:02 · disk (7)", "", "Journal System (7 jours)"},
                            }));
}

}  // namespace
}  // namespace velarin::ui
