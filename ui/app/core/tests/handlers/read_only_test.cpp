// The read-only rule: every handler that would change machine state refuses visibly and
// journals the refusal, the two Settings switches save and journal nothing, and everything that
// only reads the machine or writes the program's own files still works.
#include <gtest/gtest.h>

#include "handler_fixture.hpp"
#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/handlers/export_handlers.hpp"
#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/handlers/preference_handlers.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/handlers/reset_everything.hpp"
#include "velarin/ui/handlers/undervolt.hpp"

namespace velarin::ui {
namespace {

class ReadOnlyTest : public test::HandlerTest {
protected:
    Cell<Preferences> preferences;
    Cell<QuietModeState> quiet{QuietModeState{.remembered_plan = std::string(hal::kBalancedPlan)}};
    Cell<std::string> label{std::string("—")};
    Cell<ThermalHistory> thermal;
};

TEST_F(ReadOnlyTest, EveryChangeOfMachineStateIsRefusedAndJournaled) {
    struct Case {
        const char* what;
        std::function<void(const HandlerContext&)> action;
        std::vector<std::string> shown;  // "property=value" written by the refusal
        std::string journal;
    };
    window.properties.start_with(main_window::backlight_level, 1);
    window.properties.start_with(main_window::backlight_available, true);
    window.properties.start_with(main_window::undervolt_offset_mv, -30);
    window.properties.start_with(main_window::undervolt_available, true);
    system.autostart = true;
    const Case cases[] = {
        {"Performance page",
         [&](const HandlerContext& c) { PlanHandlers(c, label, quiet).apply_usage_mode(2); },
         {"plan_status=Mode lecture seule : modification refusée."},
         "utilisateur\tplan d'alimentation\tmode Éco\tnon appliqué : mode lecture seule"},
        {"menu",
         [&](const HandlerContext& c) { PlanHandlers(c, label, quiet).apply_power_profile(1); },
         {"tray_text=Velarin : lecture seule"},
         "utilisateur\tplan d'alimentation\tprofil 1\tnon appliqué : mode lecture seule"},
        {"backlight",
         [&](const HandlerContext& c) { BacklightHandlers(c).keyboard_backlight_step(); },
         {"backlight_note=Mode lecture seule : modification refusée."},
         "utilisateur\trétroéclairage\tniveau 2\tnon appliqué : mode lecture seule"},
        {"undervolt",
         [&](const HandlerContext& c) { UndervoltHandlers(c).confirm_undervolt(); },
         {"undervolt_confirming=false", "undervolt_status=Mode lecture seule : modification refusée."},
         "utilisateur\tundervolt\t-30 mV\tnon appliqué : mode lecture seule"},
        {"reset",
         [&](const HandlerContext& c) {
             BacklightHandlers backlight(c);
             ResetEverything(c, preferences, quiet, label, backlight).reset_everything();
         },
         {"reset_everything_status=Mode lecture seule : réinitialisation refusée."},
         "utilisateur\tréinitialisation\ttout remettre à zéro\tnon appliqué : mode lecture seule"},
        {"sign-in start",
         [&](const HandlerContext& c) { PreferenceHandlers(c, preferences).start_with_windows_changed(false); },
         {"start_with_windows=true"},
         "utilisateur\tdémarrage Windows\tactivation : false\tnon appliqué : mode lecture seule"},
    };
    const HandlerContext ctx = context(true);
    std::vector<std::string> expected_journal;
    for (const Case& c : cases) {
        events.clear();
        c.action(ctx);
        EXPECT_EQ(events, c.shown) << c.what;
        expected_journal.push_back(c.journal);
    }
    EXPECT_EQ(journal(), expected_journal);
    EXPECT_TRUE(scheduler.pending.empty()) << "no deferred write";
    EXPECT_TRUE(probe.writes.empty());
    EXPECT_TRUE(system.plan_switches.empty());
    EXPECT_TRUE(system.autostart_requests.empty());
    EXPECT_EQ(quiet.get().remembered_plan, std::string(hal::kBalancedPlan));
    EXPECT_FALSE(std::filesystem::exists(config / "preferences"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ReadOnlyTest, TheTwoSettingsSwitchesGoBackWithoutSavingOrJournaling) {
    const HandlerContext ctx = context(true);
    PreferenceHandlers handlers(ctx, preferences);
    handlers.auto_quiet_changed(true);
    handlers.run_in_background_changed(false);
    EXPECT_EQ(events, (std::vector<std::string>{"auto_quiet=false", "run_in_background=true"}));
    EXPECT_EQ(preferences.get(), Preferences{});
    EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(ReadOnlyTest, ReadingAndTheProgramsOwnFilesStillWork) {
    const HandlerContext ctx = context(true);
    ExportHandlers exports(
        ctx,
        [] {
            return ExportInputs{.diagnostics_rows = {{"a", "b", ""}}};
        },
        preferences, thermal);
    system.report_folder = folder.path() / "Downloads";
    exports.export_profile();
    exports.export_thermal_csv();
    exports.save_health_report();
    exports.copy_diagnostics();
    scheduler.run_background();
    exports.reset_thermal_history();
    PreferenceHandlers(ctx, preferences).dark_mode_changed(false);
    EXPECT_TRUE(window.properties.written(main_window::export_profile_status)->starts_with("Profil enregistré"));
    EXPECT_TRUE(window.properties.written(main_window::health_report_status)->starts_with("Rapport téléchargé"));
    EXPECT_TRUE(window.properties.written(main_window::copy_diagnostics_status)->starts_with("Diagnostic copié"));
    EXPECT_EQ(window.properties.written(main_window::thermal_status), "Historique thermique réinitialisé.");
    EXPECT_FALSE(preferences.get().dark_mode);
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
}

}  // namespace
}  // namespace velarin::ui
