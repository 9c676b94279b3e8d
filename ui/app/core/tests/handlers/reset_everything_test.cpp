// The reset of every change: its four steps, the counts, the five journal lines, the window and the
// overlay.
#include "velarin/ui/handlers/reset_everything.hpp"

#include "handler_fixture.hpp"

#include "velarin/ui/handlers/preference_handlers.hpp"

namespace velarin::ui {
namespace {

const std::string kHigh(hal::kHighPerformancePlan);

class ResetTest : public test::HandlerTest {
protected:
    ResetTest() {
        Preferences changed;
        changed.run_in_background = false;
        changed.auto_quiet = true;
        changed.dark_mode = false;
        changed.overlay = true;
        preferences.set(changed);
    }
    void reset(bool english = false) {
        const HandlerContext ctx = context(false, english);
        BacklightHandlers backlight(ctx);
        ResetEverything reset(ctx, preferences, quiet, label, backlight);
        reset.reset_everything();
        scheduler.run_background();
    }

    Cell<Preferences> preferences;
    Cell<QuietModeState> quiet;
    Cell<std::string> label{std::string("Éco")};
};

TEST_F(ResetTest, EverythingToUndo) {
    window.properties.start_with(main_window::backlight_available, true);
    probe.keyboard = hal::KeyboardState{true, hal::KeyboardSource::LenovoWmi, 2, 2};
    quiet.set({.remembered_plan = kHigh});
    system.active_plan = std::string(hal::kPowerSaverPlan);
    system.autostart = true;
    overlay.shown = true;
    reset(true);

    EXPECT_EQ(probe.writes, std::vector<std::uint8_t>{0});
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Off");
    EXPECT_EQ(system.active_plan, kHigh);
    EXPECT_EQ(quiet.get().remembered_plan, std::nullopt);
    // The shown plan state follows the restored plan.
    EXPECT_EQ(window.properties.written(main_window::usage_mode), 1);
    EXPECT_EQ(window.properties.written(main_window::plan_status), "Active plan: Performance");
    EXPECT_EQ(label.get(), "Performance");
    EXPECT_FALSE(system.autostart);
    EXPECT_EQ(saved_preferences(),
              "run_in_background=true\nstart_with_windows=false\nauto_quiet=false\ndark_mode=true\noverlay=false\n"
              "overlay_top=true\noverlay_left=false\n");
    EXPECT_EQ(preferences.get(), (Preferences{true, false, false, true, false, true, false}));
    EXPECT_EQ(window.properties.written(main_window::run_in_background), true);
    EXPECT_EQ(window.properties.written(main_window::start_with_windows), false);
    EXPECT_EQ(window.properties.written(main_window::auto_quiet), false);
    EXPECT_EQ(window.properties.written(main_window::reset_everything_status),
              "Reset complete: 4 action(s) applied, 0 skipped.");
    EXPECT_EQ(std::ranges::count(events, std::string("main dark=true")), 1);

    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "utilisateur\trétroéclairage\tniveau 0\tok",
                             "utilisateur\tplan d'alimentation\tretour au plan " + kHigh + "\tok",
                             "utilisateur\tdémarrage Windows\tentrée Run retirée\tok",
                             "utilisateur\tpréférences\tvaleurs par défaut\tok",
                             "utilisateur\tréinitialisation\t4 appliquée(s), 0 ignorée(s)\tok",
                         }));
}

// The backlight is reset even when the Devices page, which reads it on its first visit, has not
// been opened: the reset reads it itself, once, and only when no answer has been shown yet.
TEST_F(ResetTest, TheBacklightIsDetectedWhenTheDevicesPageHasNotReadIt) {
    const hal::KeyboardState lit{true, hal::KeyboardSource::ThinkPadPm, 2, 2};
    struct Case {
        const char* name;
        hal::HalResult<hal::KeyboardState> keyboard;
        bool devices_page_read_it;
        int reads;
        std::vector<std::uint8_t> writes;
        std::string journal_line;
    };
    const Case cases[] = {
        {"not read yet, present", lit, false, 1, {0}, "utilisateur\trétroéclairage\tniveau 0\tok"},
        {"not read yet, absent",
         std::unexpected(test::ScriptedProbe::none()),
         false,
         1,
         {},
         "utilisateur\trétroéclairage\tniveau 0\tnon appliqué : interface non détectée"},
        {"read as absent by the page",
         std::unexpected(test::ScriptedProbe::none()),
         true,
         1,
         {},
         "utilisateur\trétroéclairage\tniveau 0\tnon appliqué : interface non détectée"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(config);
        probe.keyboard = c.keyboard;
        probe.reads = 0;
        probe.writes.clear();
        test::FakeMainWindow fresh_window{events};
        const HandlerContext ctx{.table = text_table(true),
                                 .probe = test::unowned<hal::SystemProbe>(probe),
                                 .system = test::unowned<HandlerSystem>(system),
                                 .scheduler = scheduler,
                                 .off_window = off_window,
                                 .config_folder = config,
                                 .executable = executable,
                                 .unix_now = [] { return test::kTestTime; },
                                 .warn = [this](std::string_view line) { warnings.emplace_back(line); },
                                 .main_window = fresh_window,
                                 .overlay = overlay,
                                 .tray = tray,
                                 .plan_to_put_back = test::unowned(plan_to_put_back)};
        BacklightHandlers backlight(ctx);
        if (c.devices_page_read_it) {
            backlight.refresh_backlight_state();
            scheduler.run_background();
        }
        ResetEverything reset(ctx, preferences, quiet, label, backlight);
        reset.reset_everything();
        scheduler.run_background();

        EXPECT_EQ(probe.reads, c.reads);
        EXPECT_EQ(probe.writes, c.writes);
        EXPECT_EQ(fresh_window.properties.written(main_window::backlight_available), c.keyboard.has_value());
        if (c.keyboard) {
            EXPECT_EQ(fresh_window.properties.written(main_window::backlight_level_text), "Off");
        }
        ASSERT_FALSE(journal().empty());
        EXPECT_EQ(journal().front(), c.journal_line);
    }
}

// After a reset the overlay, its switch and the saved preference agree (off), and a later change
// of corner leaves the hidden overlay where it is until it is turned on again.
TEST_F(ResetTest, TheOverlayFollowsTheDefaults) {
    Preferences changed = preferences.get();
    changed.overlay_top = false;
    changed.overlay_left = true;
    preferences.set(changed);
    overlay.shown = true;
    window.properties.start_with(main_window::overlay_enabled, true);
    reset();

    EXPECT_FALSE(overlay.shown);
    EXPECT_EQ(window.properties.written(main_window::overlay_enabled), false);
    EXPECT_EQ(window.properties.written(main_window::overlay_top), true);
    EXPECT_EQ(window.properties.written(main_window::overlay_left), false);
    EXPECT_TRUE(saved_preferences().find("\noverlay=false\n") != std::string::npos) << saved_preferences();
    EXPECT_EQ(std::ranges::count(events, std::string("overlay dark=true")), 1) << "the overlay's appearance too";

    const HandlerContext ctx = context();
    PreferenceHandlers handlers(ctx, preferences);
    events.clear();
    handlers.overlay_corner_changed(false, false);
    EXPECT_FALSE(overlay.shown);
    EXPECT_EQ(std::ranges::count_if(events, [](const std::string& e) { return e.starts_with("overlay placed"); }), 0);
    handlers.overlay_changed(true);
    EXPECT_TRUE(overlay.shown);
    EXPECT_EQ(events.back(), "overlay_enabled=true");
    EXPECT_EQ(std::ranges::count(events, std::string("overlay placed bottom-right")), 1);
}

TEST_F(ResetTest, NothingToUndoAndASecondReset) {
    for (int round = 0; round < 2; ++round) reset();
    EXPECT_TRUE(probe.writes.empty());
    EXPECT_TRUE(system.plan_switches.empty());
    EXPECT_TRUE(system.autostart_requests.empty());
    EXPECT_EQ(window.properties.written(main_window::reset_everything_status),
              "Réinitialisation terminée : 1 action(s) appliquée(s), 3 ignorée(s).");
    const std::vector<std::string> one_reset = {
        "utilisateur\trétroéclairage\tniveau 0\tnon appliqué : interface non détectée",
        "utilisateur\tplan d'alimentation\taucun plan mémorisé\tnon appliqué : rien à restaurer",
        "utilisateur\tdémarrage Windows\tentrée Run\tnon appliqué : déjà absente",
        "utilisateur\tpréférences\tvaleurs par défaut\tok",
        "utilisateur\tréinitialisation\t1 appliquée(s), 3 ignorée(s)\tok",
    };
    std::vector<std::string> two_resets = one_reset;
    two_resets.insert(two_resets.end(), one_reset.begin(), one_reset.end());
    EXPECT_EQ(journal(), two_resets);
}

TEST_F(ResetTest, FailuresAreSkippedAndTheUnrestoredPlanStaysRemembered) {
    window.properties.start_with(main_window::backlight_available, true);
    probe.write_failure = hal::HalError::unavailable("échange interrompu");
    quiet.set({.remembered_plan = kHigh});
    system.plan_switch_failure = hal::HalError::access_denied("refus");
    system.autostart = true;
    system.autostart_failure = "impossible de désactiver le démarrage Windows : refus";
    config = folder.path() / "blocked";
    testing::write_file(config, "");
    reset();

    EXPECT_FALSE(window.properties.written(main_window::backlight_level_text)) << "the display is not changed";
    EXPECT_EQ(quiet.get().remembered_plan, kHigh) << "tried again by quiet mode";
    EXPECT_EQ(window.properties.written(main_window::start_with_windows), true) << "the entry is still there";
    EXPECT_TRUE(preferences.get().run_in_background) << "the defaults are in force for the run";
    EXPECT_FALSE(preferences.get().auto_quiet);
    // The summary, then the journal's failure: the status line is where the user sees it.
    const std::string status = window.properties.written(main_window::reset_everything_status).value_or("");
    EXPECT_TRUE(status.starts_with(
        "Réinitialisation terminée : 0 action(s) appliquée(s), 4 ignorée(s). \u2014 Échec : journal.log : "))
        << status;
    EXPECT_EQ(warnings.size(), 5u) << "five journal lines could not be written";
}

TEST_F(ResetTest, AGoneWindowResetsNothing) {
    window.gone = true;
    system.autostart = true;
    reset();
    EXPECT_TRUE(system.autostart);
    EXPECT_FALSE(std::filesystem::exists(config));
}

}  // namespace
}  // namespace velarin::ui
