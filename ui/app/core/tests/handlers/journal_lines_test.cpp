// A session of changes as a user makes them, and the journal it leaves: one line per change, five
// tab-separated fields, actor "utilisateur" for the user's clicks and "velarin" for quiet mode.
#include <gtest/gtest.h>

#include "handler_fixture.hpp"
#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/handlers/preference_handlers.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/handlers/reset_everything.hpp"
#include "velarin/ui/handlers/undervolt.hpp"

namespace velarin::ui {
namespace {

class JournalLinesTest : public test::HandlerTest {};

TEST_F(JournalLinesTest, AScriptedSessionLeavesOneLinePerChange) {
    Cell<Preferences> preferences;
    Cell<QuietModeState> quiet;
    Cell<std::string> label{std::string("—")};
    const HandlerContext ctx = context();
    PreferenceHandlers settings(ctx, preferences);
    PlanHandlers plans(ctx, label, quiet);
    BacklightHandlers backlight(ctx);
    QuietMode quiet_mode(ctx, preferences, quiet, label);
    ResetEverything reset(ctx, preferences, quiet, label, backlight);
    system.active_plan = std::string(hal::kBalancedPlan);
    probe.keyboard = hal::KeyboardState{true, hal::KeyboardSource::LenovoWmi, 0, 2};

    settings.start_with_windows_changed(true);
    plans.apply_usage_mode(1);
    scheduler.run_background();
    system.plan_switch_failure = hal::HalError::access_denied("powercfg a renvoyé exit code: 1\r\nAccès refusé.");
    plans.apply_power_profile(2);
    scheduler.run_background();
    system.plan_switch_failure.reset();
    backlight.refresh_devices();
    scheduler.run_background();
    backlight.keyboard_backlight_step();
    scheduler.run_background();
    settings.auto_quiet_changed(true);
    probe.power = hal::PowerStatus{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 27};
    quiet_mode.tick();
    scheduler.run_background();
    probe.power = hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 28};
    quiet_mode.tick();
    scheduler.run_background();
    reset.reset_everything();
    scheduler.run_background();

    const std::vector<std::string> expected = {
        "2024-02-29T12:00:00Z\tutilisateur\tdémarrage Windows\tactivation : true\tok",
        "2024-02-29T12:00:00Z\tutilisateur\tplan d'alimentation\tmode Performant\tok",
        "2024-02-29T12:00:00Z\tutilisateur\tplan d'alimentation\tprofil économie d'énergie\téchec : accès refusé : "
        "powercfg a renvoyé exit code: 1  Accès refusé.",
        "2024-02-29T12:00:00Z\tutilisateur\trétroéclairage\tniveau 1\tok",
        "2024-02-29T12:00:00Z\tvelarin\tplan d'alimentation\téconomie d'énergie (batterie faible)\tok",
        "2024-02-29T12:00:00Z\tvelarin\tplan d'alimentation\tplan précédent restauré "
        "(8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c)\tok",
        "2024-02-29T12:00:00Z\tutilisateur\trétroéclairage\tniveau 0\tok",
        "2024-02-29T12:00:00Z\tutilisateur\tplan d'alimentation\taucun plan mémorisé\tnon appliqué : rien à restaurer",
        "2024-02-29T12:00:00Z\tutilisateur\tdémarrage Windows\tentrée Run retirée\tok",
        "2024-02-29T12:00:00Z\tutilisateur\tpréférences\tvaleurs par défaut\tok",
        "2024-02-29T12:00:00Z\tutilisateur\tréinitialisation\t3 appliquée(s), 1 ignorée(s)\tok",
    };
    const std::string text = testing::read_file(config / "journal.log");
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(text.substr(from, end - from));
    }
    EXPECT_EQ(from, text.size()) << "every line ends with a line feed";
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines) EXPECT_EQ(std::ranges::count(line, '\t'), 4) << line;
}

TEST_F(JournalLinesTest, AJournalLineThatCannotBeWrittenIsShownInTheStatusOfItsChange) {
    // A folder in the journal's place: every line fails, and each change says so where the user
    // looks, after its own status; the change itself stands.
    std::filesystem::create_directories(config / "journal.log");
    const std::string failed = " \u2014 Échec : journal.log : ";
    struct Case {
        const char* change;
        bool read_only;
        std::function<void(const HandlerContext&)> act;
        std::function<std::optional<std::string>()> shown;
        std::string status;  // the status the change shows, before the journal's failure
    };
    Cell<QuietModeState> quiet;
    Cell<std::string> label{std::string("—")};
    const Case cases[] = {
        {"plan applied", false,
         [&](const HandlerContext& c) {
             PlanHandlers plans(c, label, quiet);
             plans.apply_usage_mode(1);
             scheduler.run_background();
         },
         [&] { return window.properties.written(main_window::plan_status); }, "Plan appliqué : Performant"},
        {"plan refused in read-only mode", true,
         [&](const HandlerContext& c) { PlanHandlers(c, label, quiet).apply_usage_mode(1); },
         [&] { return window.properties.written(main_window::plan_status); },
         std::string(french_texts()[TextEntry::ChangeRefused])},
        {"profile from the tray", false,
         [&](const HandlerContext& c) {
             PlanHandlers plans(c, label, quiet);
             plans.apply_power_profile(2);
             scheduler.run_background();
         },
         [&] { return tray.properties.written(tray_icon::tray_text); }, "Velarin"},
        {"undervolt refused in read-only mode", true,
         [&](const HandlerContext& c) { UndervoltHandlers(c).confirm_undervolt(); },
         [&] { return window.properties.written(main_window::undervolt_status); },
         std::string(french_texts()[TextEntry::ChangeRefused])},
        {"backlight written", false,
         [&](const HandlerContext& c) {
             BacklightHandlers backlight(c);
             backlight.keyboard_backlight_step();
             scheduler.run_background();
         },
         [&] { return window.properties.written(main_window::backlight_note); },
         std::string(french_texts()[TextEntry::BacklightConfirmed])},
    };
    probe.keyboard = hal::KeyboardState{true, hal::KeyboardSource::LenovoWmi, 1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        warnings.clear();
        const HandlerContext ctx = context(c.read_only);
        c.act(ctx);
        const std::string shown = c.shown().value_or("");
        EXPECT_TRUE(shown.starts_with(c.status + failed)) << shown;
        EXPECT_GT(shown.size(), c.status.size() + failed.size()) << "the system's text ends it";
        EXPECT_EQ(warnings.size(), 1u) << "standard error has it too";
    }
}

}  // namespace
}  // namespace velarin::ui
