// The Settings page's handlers: the saved file, the windows, the start-at-sign-in entry and its
// journal line, and switches that go back when a change is refused or fails.
#include "velarin/ui/handlers/preference_handlers.hpp"

#include "handler_fixture.hpp"

namespace velarin::ui {
namespace {

class PreferenceHandlersTest : public test::HandlerTest {
protected:
    // A configuration "folder" that is a file: nothing can be saved in it.
    void make_folder_unwritable() { testing::write_file(config, "not a folder"); }

    Cell<Preferences> preferences;
};

TEST_F(PreferenceHandlersTest, EachSwitchSavesTheWholeFileAndMirrorsTheWindow) {
    const HandlerContext ctx = context();
    PreferenceHandlers handlers(ctx, preferences);
    handlers.auto_quiet_changed(true);
    handlers.run_in_background_changed(false);
    handlers.dark_mode_changed(false);
    handlers.overlay_corner_changed(false, true);
    EXPECT_EQ(saved_preferences(),
              "run_in_background=false\nstart_with_windows=true\nauto_quiet=true\ndark_mode=false\noverlay=false\n"
              "overlay_top=false\noverlay_left=true\n");
    EXPECT_EQ(events, (std::vector<std::string>{"auto_quiet=true", "run_in_background=false", "main dark=false",
                                                "overlay dark=false", "overlay_top=false", "overlay_left=true"}))
        << "the corner of a hidden overlay is only remembered";
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log")) << "preferences are not machine state";
}

TEST_F(PreferenceHandlersTest, TheOverlayIsPlacedInItsCornerBeforeTheSwitchShowsOn) {
    const HandlerContext ctx = context();
    PreferenceHandlers handlers(ctx, preferences);
    handlers.overlay_corner_changed(false, true);
    events.clear();
    handlers.overlay_changed(true);
    EXPECT_EQ(events,
              (std::vector<std::string>{"overlay shown", "overlay placed bottom-left", "overlay_enabled=true"}));
    events.clear();
    handlers.overlay_corner_changed(true, false);
    handlers.overlay_changed(false);
    EXPECT_EQ(events, (std::vector<std::string>{"overlay placed top-right", "overlay_top=true", "overlay_left=false",
                                                "overlay hidden", "overlay_enabled=false"}));
}

TEST_F(PreferenceHandlersTest, AnUnsavedChoiceIsPrintedAndStillTakesEffectExceptForTheTwoSwitches) {
    make_folder_unwritable();
    const HandlerContext ctx = context();
    PreferenceHandlers handlers(ctx, preferences);
    handlers.dark_mode_changed(false);
    handlers.overlay_changed(true);
    handlers.overlay_corner_changed(false, false);
    handlers.auto_quiet_changed(true);
    handlers.run_in_background_changed(false);

    ASSERT_EQ(warnings.size(), 5u);
    const char* prefixes[] = {
        "préférence d'apparence non enregistrée : ", "préférence overlay non enregistrée : ",
        "préférence de coin overlay non enregistrée : ", "préférence mode silencieux non enregistrée : ",
        "préférence arrière-plan non enregistrée : "};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(warnings[i].starts_with(prefixes[i])) << warnings[i];

    const Preferences kept = preferences.get();
    EXPECT_FALSE(kept.dark_mode);
    EXPECT_TRUE(kept.overlay);
    EXPECT_FALSE(kept.overlay_top);
    EXPECT_TRUE(overlay.shown);
    // A switch never shows what was not applied: these two go back to the saved preference.
    EXPECT_FALSE(kept.auto_quiet);
    EXPECT_TRUE(kept.run_in_background);
    EXPECT_EQ(window.properties.written(main_window::auto_quiet), false);
    EXPECT_EQ(window.properties.written(main_window::run_in_background), true);
}

TEST_F(PreferenceHandlersTest, SignInStartWritesTheEntryThenThePreferenceAndJournals) {
    const HandlerContext ctx = context();
    PreferenceHandlers handlers(ctx, preferences);
    Preferences p;
    p.start_with_windows = false;
    preferences.set(p);

    handlers.start_with_windows_changed(true);
    ASSERT_EQ(system.autostart_requests.size(), 1u);
    EXPECT_EQ(system.autostart_requests[0].executable, *executable);
    EXPECT_TRUE(system.autostart_requests[0].enable);
    EXPECT_TRUE(preferences.get().start_with_windows);
    EXPECT_TRUE(saved_preferences().find("start_with_windows=true\n") != std::string::npos);
    EXPECT_EQ(window.properties.written(main_window::start_with_windows), true);

    handlers.start_with_windows_changed(false);
    EXPECT_FALSE(system.autostart);
    EXPECT_EQ(journal(), (std::vector<std::string>{"utilisateur\tdémarrage Windows\tactivation : true\tok",
                                                   "utilisateur\tdémarrage Windows\tactivation : false\tok"}));
}

TEST_F(PreferenceHandlersTest, AFailedSignInStartPutsTheSwitchBackToTheRealEntry) {
    system.autostart = true;
    {
        system.autostart_failure = "impossible de désactiver le démarrage Windows : Accès refusé.";
        const HandlerContext ctx = context();
        PreferenceHandlers handlers(ctx, preferences);
        handlers.start_with_windows_changed(false);
    }
    {
        executable.reset();
        const HandlerContext ctx = context();
        PreferenceHandlers handlers(ctx, preferences);
        handlers.start_with_windows_changed(false);
    }
    EXPECT_EQ(window.properties.written(main_window::start_with_windows), true);
    EXPECT_TRUE(preferences.get().start_with_windows);
    EXPECT_FALSE(std::filesystem::exists(config / "preferences")) << "nothing is saved";
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "préférence démarrage Windows non appliquée : impossible de désactiver le démarrage "
                            "Windows : Accès refusé.",
                            "exécutable de démarrage introuvable : chemin de l'exécutable inconnu"}));
    EXPECT_EQ(journal(),
              (std::vector<std::string>{
                  "utilisateur\tdémarrage Windows\tactivation : false\téchec : impossible de désactiver le "
                  "démarrage Windows : Accès refusé.",
                  "utilisateur\tdémarrage Windows\tactivation : false\téchec : chemin de l'exécutable inconnu"}));
}

TEST_F(PreferenceHandlersTest, AnUnsavedSignInStartKeepsTheWrittenEntry) {
    make_folder_unwritable();
    const HandlerContext ctx = context();
    PreferenceHandlers handlers(ctx, preferences);
    handlers.start_with_windows_changed(true);
    EXPECT_TRUE(system.autostart);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].starts_with("préférence démarrage non enregistrée : ")) << warnings[0];
    EXPECT_TRUE(warnings[1].starts_with("journal non écrit : ")) << warnings[1];
    EXPECT_EQ(window.properties.written(main_window::start_with_windows), true);
}

}  // namespace
}  // namespace velarin::ui
