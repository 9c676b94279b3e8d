// A session of changes as a user makes them, and the journal it leaves: one line per change, five
// tab-separated fields, actor "utilisateur" for the user's clicks and "velarin" for quiet mode.
#include <gtest/gtest.h>

#include "handler_fixture.hpp"
#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/handlers/preference_handlers.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/handlers/reset_everything.hpp"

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
    system.plan_switch_failure = hal::HalError::access_denied("powercfg a renvoyé exit code: 1\r\nAccès refusé.");
    plans.apply_power_profile(2);
    system.plan_switch_failure.reset();
    backlight.refresh_devices();
    scheduler.advance(std::chrono::milliseconds(30));
    backlight.keyboard_backlight_step();
    scheduler.advance(std::chrono::milliseconds(20));
    settings.auto_quiet_changed(true);
    probe.power = hal::PowerStatus{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 27};
    quiet_mode.tick();
    probe.power = hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 28};
    quiet_mode.tick();
    reset.reset_everything();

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

}  // namespace
}  // namespace velarin::ui
