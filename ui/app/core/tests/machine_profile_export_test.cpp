#include "velarin/ui/report/machine_profile_export.hpp"

#include <gtest/gtest.h>

#include "golden.hpp"
#include "sample_machines.hpp"

namespace velarin::ui {
namespace {

using nlohmann::json;

std::string document(const MachineSummary& summary, const hal::SystemReport& report, const Preferences& prefs = {}) {
    auto text = machine_profile_json(summary, report, prefs);
    EXPECT_TRUE(text.has_value()) << text.error();
    return text.value_or("");
}

TEST(MachineProfileExport, GoldenDocuments) {
    Preferences changed;
    changed.run_in_background = false;
    changed.start_with_windows = false;
    changed.auto_quiet = true;
    golden::expect_matches("machine-profile-full.json", document(samples::full_summary(), samples::full_report()));
    golden::expect_matches("machine-profile-unreadable.json", document({}, {}, changed));
    golden::expect_matches("machine-profile-probe.json", document(samples::probe_summary(), samples::probe_report()));
    golden::expect_matches("machine-profile-escaping.json",
                           document(samples::awkward_summary(), samples::awkward_report()));
}

TEST(MachineProfileExport, DocumentStartsAsPublishedAndHasNoFinalLineFeed) {
    const std::string text = document({}, {});
    EXPECT_EQ(text.rfind("{\n  \"app\": {\n    \"name\": \"Velarin\",\n    \"version\": \"2.2.1\"\n  },\n"
                         "  \"hardware\": {\n    \"cpu\": null,\n",
                         0),
              0u);
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("\"schema\": \"velarin.machine-profile/1\""), std::string::npos);
}

TEST(MachineProfileExport, BatteryWear) {
    struct Case {
        std::optional<std::uint64_t> design;
        std::optional<std::uint64_t> full;
        const char* wear;  // as written in the document
    };
    const Case cases[] = {
        {56000, 42000, "25.0"}, {16000, 15000, "6.3"},  // exactly 6.25: halves go away from zero
        {3, 2, "33.3"},         {50000, 55000, "0.0"},  // above the design capacity
        {50000, 0, "100.0"},                            // holds no charge: fully worn
        {1, 0, "100.0"},        {0, 42000, "null"},    {std::nullopt, 42000, "null"}, {56000, std::nullopt, "null"},
        {100, 1, "99.0"},
    };
    for (const Case& c : cases) {
        hal::SystemReport report;
        report.battery = hal::BatteryHealth{c.design, c.full, 12};
        const std::string text = document({}, report);
        EXPECT_NE(text.find(std::string("\"wear_percent\": ") + c.wear + "\n"), std::string::npos)
            << c.design.value_or(0) << "/" << c.full.value_or(0) << "\n"
            << text;
        EXPECT_NE(text.find("\"cycles\": 12,"), std::string::npos);
    }
}

TEST(MachineProfileExport, ResolutionScopeAndPreferences) {
    MachineSummary family = samples::full_summary();
    family.resolution = "family";
    family.scope = "family";
    const json tree = export_machine_profile(family, {}, {});
    EXPECT_EQ(tree["machine"]["profile"]["resolution"], "family");
    EXPECT_EQ(tree["machine"]["profile"]["scope"], "family");
    EXPECT_EQ(tree["machine"]["profile"]["capabilities"].size(), 5u);

    const json probe = export_machine_profile(samples::probe_summary(), {}, {});
    EXPECT_EQ(probe["machine"]["profile"], (json{{"capabilities", json::array()},
                                                 {"id", nullptr},
                                                 {"name", nullptr},
                                                 {"resolution", "probe"},
                                                 {"scope", nullptr}}));

    Preferences prefs;
    const json before = export_machine_profile(family, samples::full_report(), prefs);
    prefs.auto_quiet = !prefs.auto_quiet;
    prefs.dark_mode = !prefs.dark_mode;  // not exported
    const json after = export_machine_profile(family, samples::full_report(), prefs);
    const json difference = json::diff(before, after);
    ASSERT_EQ(difference.size(), 1u) << difference.dump();
    EXPECT_EQ(difference[0]["path"], "/settings/auto_quiet");
}

TEST(MachineProfileExport, ListsPresentButEmptyAreArraysAndAbsentAreNull) {
    hal::SystemReport report;
    report.gpus = std::vector<hal::GpuInfo>{};
    report.devices = hal::PnpDevices{0, {}};
    const json tree = export_machine_profile({}, report, {});
    EXPECT_EQ(tree["hardware"]["gpus"], json::array());
    EXPECT_TRUE(tree["hardware"]["disks"].is_null());
    EXPECT_EQ(tree["health"]["pnp_devices"], 0);
    EXPECT_EQ(tree["health"]["pnp_problems"], 0);
    EXPECT_TRUE(tree["health"]["system_events_week"].is_null());
    EXPECT_TRUE(tree["machine"]["bios"].is_object());
    EXPECT_TRUE(tree["machine"]["bios"]["vendor"].is_null());
}

TEST(MachineProfileExport, InvalidUtf8IsReplacedNotThrown) {
    MachineSummary summary;
    summary.model = std::string(
        "X\xff\xfe"
        "260\xc3");
    summary.capabilities = samples::every_access_kind();
    summary.capabilities[0].sources.push_back(std::string("\x80"));
    const std::string text = document(summary, {});
    EXPECT_NE(text.find("\"model\": \"X\xef\xbf\xbd\xef\xbf\xbd"
                        "260\xef\xbf\xbd\""),
              std::string::npos);
    EXPECT_TRUE(json::accept(text));
}

}  // namespace
}  // namespace velarin::ui
