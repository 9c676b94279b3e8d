// The compatibility matrix: its nine rows from the probes' outcomes, and the deferred detection.
#include "velarin/ui/handlers/interface_detection.hpp"

#include "handler_fixture.hpp"

namespace velarin::ui {
namespace {

using Rows = std::vector<InterfaceRow>;

InterfaceProbes working_intel() {
    return {.keyboard = hal::KeyboardState{true, hal::KeyboardSource::LenovoWmi, 1, 2},
            .temperature = 51.26,
            .power_plan = std::string(hal::kBalancedPlan),
            .catalog_entry = std::optional<std::string>("2024-05-01"),
            .vendor = "Intel",
            .clipboard_tool = true};
}

TEST(CompatibilityRows, AWorkingIntelMachine) {
    const Rows rows = build_compatibility_rows(working_intel(), french_texts());
    const Rows expected = {
        {"RÉTROÉCLAIRAGE CLAVIER", "Interface : Lenovo WMI", 0},
        {"Température CPU", "MSR 0x1A2 / 0x19C · 51.3 °C", 0},
        {"UNDERVOLT DU PROCESSEUR", std::string(french_texts()[TextEntry::MsrReadOnly]), 2},
        {"Seuils de charge de la batterie", std::string(french_texts()[TextEntry::NoWriteMethod]), 1},
        {"Plan d'alimentation", "powercfg /setactive · 381b4222-f694-41f0-9685-ff5bb260df2e", 0},
        {"Lancer Velarin à l'ouverture de session", std::string(french_texts()[TextEntry::RunKeyNote]), 0},
        {"Vérification des mises à jour BIOS",
         "Entrée du catalogue embarqué pour ce modèle (mis à jour le 2024-05-01).", 0},
        {"Exporter le profil (JSON)", std::string(french_texts()[TextEntry::ExportsNote]), 0},
        {"Copier le diagnostic", "clip.exe présent dans System32.", 0},
    };
    EXPECT_EQ(rows, expected);
}

TEST(CompatibilityRows, FailuresAndOtherMachines) {
    struct Case {
        const char* what;
        void (*change)(InterfaceProbes&);
        std::size_t row;
        InterfaceRow expected;
    };
    const Case cases[] = {
        {"no backlight interface",
         [](InterfaceProbes& p) { p.keyboard = std::unexpected("aucune interface"); },
         0,
         {"KEYBOARD BACKLIGHT", "aucune interface", 1}},
        {"Intel without the driver",
         [](InterfaceProbes& p) { p.temperature = std::unexpected("ressource non disponible : PawnIO absent"); },
         1,
         {"CPU temperature", "ressource non disponible : PawnIO absent", 2}},
        {"AMD at 45.04 °C",
         [](InterfaceProbes& p) {
             p.vendor = "AMD";
             p.temperature = 45.04;
         },
         1,
         {"CPU temperature", "SMN 0x59800 · 45.0 °C", 0}},
        {"AMD undervolt",
         [](InterfaceProbes& p) { p.vendor = "AMD"; },
         2,
         {"CPU UNDERVOLT",
          "AMD processor: no voltage-offset register on AMD — undervolting goes through Curve Optimizer (BIOS or Ryzen "
          "Master); Velarin writes no MSR.",
          1}},
        {"no processor name",
         [](InterfaceProbes& p) { p.vendor.reset(); },
         1,
         {"CPU temperature", "PawnIO · 51.3 °C", 0}},
        {"no vendor undervolt",
         [](InterfaceProbes& p) { p.vendor.reset(); },
         2,
         {"CPU UNDERVOLT", std::string(english_texts()[TextEntry::MsrReadOnly]), 2}},
        {"plan unreadable",
         [](InterfaceProbes& p) { p.power_plan = std::unexpected("powercfg.exe introuvable"); },
         4,
         {"Power plan", "powercfg.exe introuvable", 2}},
        {"model not in the catalogue",
         [](InterfaceProbes& p) { p.catalog_entry = std::optional<std::string>(); },
         6,
         {"BIOS update check", "No embedded catalog entry for this model.", 1}},
        {"catalogue not loaded",
         [](InterfaceProbes& p) { p.catalog_entry = std::unexpected("catalogue BIOS non chargé au démarrage"); },
         6,
         {"BIOS update check", "catalogue BIOS non chargé au démarrage", 2}},
        {"no clip.exe",
         [](InterfaceProbes& p) { p.clipboard_tool = false; },
         8,
         {"Copy diagnostics", "clip.exe not found in System32.", 1}},
    };
    for (const Case& c : cases) {
        InterfaceProbes probes = working_intel();
        c.change(probes);
        const Rows rows = build_compatibility_rows(probes, english_texts());
        ASSERT_EQ(rows.size(), 9u) << c.what;
        EXPECT_EQ(rows[c.row], c.expected) << c.what;
    }
}

TEST(CompatibilityRows, ToTheWindowWithTheirStatusWords) {
    const auto model = compatibility_rows_to_model({{"a", "x", 0}, {"b", "y", 1}, {"c", "z", 2}}, english_texts());
    EXPECT_EQ(model, (std::vector<GaugeRow>{{"a", "Available", "x", 0},
                                            {"b", "Not supported on this model", "y", 1},
                                            {"c", "Blocked by BIOS or driver", "z", 2}}));
}

TEST(ProcessorVendor, FromTheReportedName) {
    EXPECT_EQ(processor_vendor("Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz"), "Intel");
    EXPECT_EQ(processor_vendor("AMD Ryzen 7 PRO 5850U with Radeon Graphics"), "AMD");
    EXPECT_EQ(processor_vendor("GENUINEINTEL"), "Intel");
    EXPECT_EQ(processor_vendor("Apple M2"), std::nullopt);
    EXPECT_EQ(processor_vendor(std::nullopt), std::nullopt);
}

class DetectionTest : public test::HandlerTest {};

TEST_F(DetectionTest, TheProbesFillTheMatrixAndEmptyTheStatus) {
    const HandlerContext ctx = context(false, true);
    probe.keyboard = std::unexpected(hal::HalError::unavailable("aucune interface"));
    // The reading threads' reason for having no temperature, as they gave it.
    newest_temperature = std::unexpected(std::string("accès refusé : PawnIO sans droits"));
    system.clipboard_tool = false;
    window.properties.start_with(main_window::compatibility_status, "Detecting interfaces…");
    DetectionInputs inputs{.cpu_name = "Intel(R) Core(TM) i5-6300U", .mtm = "20F6CTO1WW", .model = "ThinkPad X260"};
    run_interface_detection(ctx, inputs);
    EXPECT_FALSE(window.compatibility_rows) << "the probes answer off the window's thread";
    scheduler.run_background();
    ASSERT_TRUE(window.compatibility_rows);
    const auto& rows = *window.compatibility_rows;
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].detail, "ressource non disponible : aucune interface");
    EXPECT_EQ(rows[1],
              (GaugeRow{"CPU temperature", "Blocked by BIOS or driver", "accès refusé : PawnIO sans droits", 2}));
    EXPECT_EQ(rows[6].detail, "catalogue BIOS non chargé au démarrage");
    EXPECT_EQ(rows[8].status, "Not supported on this model");
    EXPECT_EQ(window.properties.written(main_window::compatibility_status), "");
    EXPECT_TRUE(system.temperature_reads == 0) << "the temperature is the reading threads'";

    // Before the reading threads' first second, the row says so.
    newest_temperature = std::nullopt;
    run_interface_detection(ctx, inputs);
    scheduler.run_background();
    EXPECT_EQ((*window.compatibility_rows)[1].detail, "ressource non disponible : pas encore de lecture");
}

TEST_F(DetectionTest, TheCatalogueIsLookedUpByTypeModelAndModel) {
    const HandlerContext ctx = context();
    hal::Catalog catalog;
    catalog.updated = "2025-01-15";
    catalog.entries.push_back({.model = "ThinkPad X260", .mtm = {"20F6"}, .model_contains = {"X260"}});
    using Entry = std::expected<std::optional<std::string>, std::string>;
    EXPECT_EQ(probes_without_devices({.mtm = "20F6CTO1WW", .model = "ThinkPad X260", .catalog = catalog}).catalog_entry,
              Entry(std::optional<std::string>("2025-01-15")));
    EXPECT_EQ(probes_without_devices({.mtm = "21AB", .model = "ThinkPad Z13", .catalog = catalog}).catalog_entry,
              Entry(std::optional<std::string>()));
}

}  // namespace
}  // namespace velarin::ui
