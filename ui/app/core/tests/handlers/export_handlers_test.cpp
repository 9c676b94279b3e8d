// The five file and clipboard buttons: their files, their status texts, their failures.
#include "velarin/ui/handlers/export_handlers.hpp"

#include "handler_fixture.hpp"
#include "velarin/ui/report/health_report.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {
namespace {

class ExportHandlersTest : public test::HandlerTest {
protected:
    ExportHandlersTest() {
        system.report_folder = folder.path() / "Downloads";
        system.report_time = test::kTestTime;
        inputs.summary.model = "ThinkPad X260";
        inputs.summary.manufacturer = "LENOVO";
        inputs.diagnostics_rows = {{"Processeur", "Intel Core i5-6300U", "Win32_Processor"},
                                   {"Mémoire", "8 Go", ""},
                                   {"Disque", "SSD 256 Go", "MSFT_PhysicalDisk"}};
        ThermalHistory history;
        history.samples.push_back({MonitorSample{.temperature_c = 51.0, .frequency_mhz = 2400.0}, 3});
        history.samples.push_back({MonitorSample{.temperature_c = 52.5}, 4});
        thermal.set(std::move(history));
    }
    ExportHandlers make(const HandlerContext& ctx) {
        return ExportHandlers(
            ctx, [this] { return inputs; }, preferences, thermal);
    }

    ExportInputs inputs;
    Cell<Preferences> preferences;
    Cell<ThermalHistory> thermal;
};

TEST_F(ExportHandlersTest, ProfileNamesOnlyItsFileAndCsvTheWholePath) {
    const HandlerContext ctx = context(false, true);
    ExportHandlers handlers = make(ctx);
    handlers.export_profile();
    handlers.export_thermal_csv();
    EXPECT_EQ(window.properties.written(main_window::export_profile_status),
              "Profile saved: profil-1709208000.json · exports folder");
    const auto csv_path = config / "exports" / "thermique-1709208000.csv";
    EXPECT_EQ(window.properties.written(main_window::thermal_status), "CSV saved: " + csv_path.string());
    EXPECT_EQ(testing::read_file(csv_path), thermal_csv(thermal.get()));
    EXPECT_NE(testing::read_file(config / "exports" / "profil-1709208000.json").find("\"ThinkPad X260\""),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
}

TEST_F(ExportHandlersTest, WithoutAConfigurationFolderBothExportsSayWhy) {
    config = folder.path() / "file";
    testing::write_file(config, "");
    const HandlerContext ctx = context();
    ExportHandlers handlers = make(ctx);
    handlers.export_profile();
    handlers.export_thermal_csv();
    EXPECT_TRUE(window.properties.written(main_window::export_profile_status)->starts_with("Export impossible : "));
    EXPECT_TRUE(window.properties.written(main_window::thermal_status)->starts_with("Export impossible : "));
}

TEST_F(ExportHandlersTest, AResetEmptiesTheHistoryAndTheCardsAndTheNextCsvHasOnlyItsHeader) {
    const HandlerContext ctx = context(false, true);
    ExportHandlers handlers = make(ctx);
    handlers.reset_thermal_history();
    EXPECT_TRUE(thermal.get().samples.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"thermal_cards cleared", "thermal_status=Thermal history reset."}));
    handlers.export_thermal_csv();
    EXPECT_EQ(testing::read_file(config / "exports" / "thermique-1709208000.csv"),
              "elapsed_s,temperature_c,frequency_mhz\n");
}

TEST_F(ExportHandlersTest, HealthReportIsWrittenOpenedAndNamed) {
    probe.power = hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Absent, std::nullopt};
    const HandlerContext ctx = context();
    ExportHandlers handlers = make(ctx);
    handlers.save_health_report();
    // The Downloads folder is asked of a tool: nothing is written on the interface thread.
    const auto path = system.report_folder / "sante-1709208000.html";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(window.properties.written(main_window::health_report_status), std::nullopt);
    scheduler.run_background();
    EXPECT_EQ(system.opened, std::vector<std::filesystem::path>{path});
    EXPECT_EQ(window.properties.written(main_window::health_report_status),
              "Rapport téléchargé : sante-1709208000.html · dossier Téléchargements, ouvert dans le navigateur");
    HealthReportInput expected{inputs.summary, inputs.report, std::nullopt, test::kTestTime,
                               hal::BatteryPresence::Absent};
    EXPECT_EQ(testing::read_file(path), build_health_report(expected, false));

    system.open_failure = "explorer.exe introuvable";
    handlers.save_health_report();
    scheduler.run_background();
    EXPECT_EQ(window.properties.written(main_window::health_report_status),
              "Rapport téléchargé : sante-1709208000.html · dossier Téléchargements, ouvert dans le navigateur — "
              "explorer.exe introuvable");
    system.report_failure = "dossier Téléchargements introuvable";
    handlers.save_health_report();
    scheduler.run_background();
    EXPECT_EQ(window.properties.written(main_window::health_report_status),
              "Rapport impossible : dossier Téléchargements introuvable");
}

TEST_F(ExportHandlersTest, CopyCountsTheDiagnosticRows) {
    const HandlerContext ctx = context(false, true);
    ExportHandlers handlers = make(ctx);
    handlers.copy_diagnostics();
    // The clipboard tool runs in the background.
    EXPECT_FALSE(system.clipboard);
    scheduler.run_background();
    EXPECT_EQ(system.clipboard,
              "Processeur : Intel Core i5-6300U (Win32_Processor)\r\nMémoire : 8 Go\r\n"
              "Disque : SSD 256 Go (MSFT_PhysicalDisk)");
    EXPECT_EQ(window.properties.written(main_window::copy_diagnostics_status),
              "Diagnostics copied to the clipboard (3 rows).");
    system.clipboard_failure = "clip.exe a renvoyé exit code: 1";
    handlers.copy_diagnostics();
    scheduler.run_background();
    EXPECT_EQ(window.properties.written(main_window::copy_diagnostics_status),
              "Copy failed: clip.exe a renvoyé exit code: 1");
}

TEST_F(ExportHandlersTest, AnOutcomeThatComesAfterTheWindowWentIsDropped) {
    const HandlerContext ctx = context();
    ExportHandlers handlers = make(ctx);
    handlers.save_health_report();
    handlers.copy_diagnostics();
    window.gone = true;
    scheduler.run_background();
    EXPECT_TRUE(system.clipboard);  // the work itself was done
    EXPECT_EQ(window.properties.written(main_window::health_report_status), std::nullopt);
    EXPECT_EQ(window.properties.written(main_window::copy_diagnostics_status), std::nullopt);
}

TEST_F(ExportHandlersTest, NothingHappensOnceTheWindowIsGone) {
    const HandlerContext ctx = context();
    ExportHandlers handlers = make(ctx);
    window.gone = true;
    handlers.export_profile();
    handlers.save_health_report();
    handlers.export_thermal_csv();
    handlers.reset_thermal_history();
    handlers.copy_diagnostics();
    EXPECT_TRUE(scheduler.background.empty());
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_FALSE(system.clipboard);
    EXPECT_EQ(thermal.get().samples.size(), 2u);
}

}  // namespace
}  // namespace velarin::ui
