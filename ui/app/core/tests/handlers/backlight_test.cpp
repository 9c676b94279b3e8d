// The keyboard backlight: the texts shown for every state, the level the button asks for, the
// deferred write and read, and what is journaled.
#include "velarin/ui/handlers/backlight.hpp"

#include "handler_fixture.hpp"

namespace velarin::ui {
namespace {

using hal::KeyboardSource;
using hal::KeyboardState;

TEST(BacklightDisplay, TextsForEveryState) {
    struct Case {
        const char* what;
        KeyboardState state;
        std::int32_t level, max;
        const char* level_text;
        const char* button;
        const char* note;
    };
    const char* confirmed = "State confirmed by hardware read.";
    const Case cases[] = {
        {"known, 1 of 2", {true, KeyboardSource::LenovoWmi, 1, 2}, 1, 2, "Low", "Brighter", confirmed},
        {"known, 2 of 2", {true, KeyboardSource::Hid, 2, 2}, 2, 2, "High", "Turn off", confirmed},
        {"known, off", {true, KeyboardSource::Hid, 0, 2}, 0, 2, "Off", "Turn on", confirmed},
        {"known, single level on", {true, KeyboardSource::ThinkPadPm, 1, 1}, 1, 1, "On", "Turn off", confirmed},
        {"known, single level off", {true, KeyboardSource::ThinkPadPm, 0, 1}, 0, 1, "Off", "Turn on", confirmed},
        {"maximum 0 counts as 1", {true, KeyboardSource::Hid, 1, 0}, 1, 1, "On", "Turn off", confirmed},
        {"level above the maximum", {true, KeyboardSource::Hid, 3, 2}, 2, 2, "High", "Turn off", confirmed},
        {"unreadable, off",
         {false, KeyboardSource::Framework, 0, 2},
         0,
         2,
         "Ready",
         "Turn on",
         "Interface detected; the current state is not readable. Choose a level."},
        {"unreadable, sent 1 of 2",
         {false, KeyboardSource::Hid, 1, 2},
         1,
         2,
         "Level applied (unconfirmed)",
         "Brighter",
         "Command sent; confirmation unavailable on this interface."},
    };
    for (const Case& c : cases) {
        const BacklightDisplay display = backlight_display(c.state, english_texts());
        EXPECT_TRUE(display.available) << c.what;
        EXPECT_EQ(display.known, c.state.known) << c.what;
        EXPECT_EQ(display.level, c.level) << c.what;
        EXPECT_EQ(display.max_level, c.max) << c.what;
        EXPECT_EQ(display.level_text, c.level_text) << c.what;
        EXPECT_EQ(display.button_text, c.button) << c.what;
        EXPECT_EQ(display.note, c.note) << c.what;
        EXPECT_EQ(display.source, backlight_source_label(c.state.source)) << c.what;
    }
    EXPECT_EQ(backlight_display({true, KeyboardSource::LenovoWmi, 1, 2}, french_texts()).level_text, "Faible");
    EXPECT_EQ(backlight_source_label(KeyboardSource::LenovoWmi), "Lenovo WMI");
}

TEST(BacklightDisplay, TextsAfterAFailedWrite) {
    struct Case {
        std::int32_t level, max;
        bool known;
        const char* level_text;
        const char* button;
    };
    const Case cases[] = {
        {0, 2, false, "Ready", "Turn on"}, {1, 2, false, "Level applied (unconfirmed)", "Brighter"},
        {1, 2, true, "Low", "Brighter"},   {2, 2, true, "High", "Turn off"},
        {0, 2, true, "Off", "Turn on"},    {1, 1, true, "On", "Turn off"},
        {-3, 300, true, "Off", "Turn on"}, {256, 2, true, "Off", "Turn on"},
    };
    for (const Case& c : cases) {
        const auto texts = backlight_failure_texts(c.level, c.max, c.known, "échange interrompu", english_texts());
        EXPECT_EQ(texts.level_text, c.level_text) << c.level << "/" << c.max;
        EXPECT_EQ(texts.button_text, c.button) << c.level << "/" << c.max;
        EXPECT_EQ(texts.note, "Command failed: échange interrompu");
    }
}

TEST(NextBacklightLevel, CyclesThroughTheShownMaximum) {
    struct Case {
        std::int32_t level, max;
        std::uint8_t next;
    };
    const Case cases[] = {{0, 2, 1},  {1, 2, 2},   {2, 2, 0},   {0, 1, 1}, {1, 1, 0},       {0, 0, 1},    {1, 0, 0},
                          {-1, 2, 1}, {256, 2, 1}, {1, 256, 0}, {3, 3, 0}, {254, 255, 255}, {255, 255, 0}};
    for (const Case& c : cases) EXPECT_EQ(next_backlight_level(c.level, c.max), c.next) << c.level << "/" << c.max;
}

class BacklightHandlersTest : public test::HandlerTest {};

// The working text at once; the write off the window's thread, its answer shown when it comes.
TEST_F(BacklightHandlersTest, AStepShowsTheWorkingTextThenWritesOffTheWindowsThread) {
    const HandlerContext ctx = context(false, true);
    BacklightHandlers handlers(ctx);
    probe.keyboard = KeyboardState{true, KeyboardSource::LenovoWmi, 1, 2};
    window.properties.start_with(main_window::backlight_level, 1);
    handlers.keyboard_backlight_step();
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Reading…");
    EXPECT_EQ(window.properties.written(main_window::backlight_note), "Detecting the HID/Lenovo interface…");
    EXPECT_TRUE(probe.writes.empty());

    scheduler.run_background();
    EXPECT_EQ(probe.writes, std::vector<std::uint8_t>{2});
    EXPECT_EQ(window.properties.written(main_window::backlight_level), 2);
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "High");
    EXPECT_EQ(window.properties.written(main_window::backlight_button_text), "Turn off");
    EXPECT_EQ(window.properties.written(main_window::backlight_source), "Lenovo WMI");
    EXPECT_EQ(window.global.written(backlight_global::level), 2);
    EXPECT_EQ(window.global.written(backlight_global::max_level), 2);
    EXPECT_EQ(window.global.written(backlight_global::available), true);
    EXPECT_EQ(journal(), std::vector<std::string>{"utilisateur\trétroéclairage\tniveau 2\tok"});
}

TEST_F(BacklightHandlersTest, TwoQuickPressesWriteTheSameLevelTwice) {
    const HandlerContext ctx = context();
    BacklightHandlers handlers(ctx);
    probe.keyboard = KeyboardState{true, KeyboardSource::Hid, 0, 2};
    handlers.keyboard_backlight_step();
    handlers.keyboard_backlight_step();
    EXPECT_EQ(scheduler.background.size(), 1u) << "one at a time on the keyboard";
    scheduler.run_background();
    EXPECT_EQ(probe.writes, (std::vector<std::uint8_t>{1, 1}));
}

TEST_F(BacklightHandlersTest, AFailedWriteKeepsTheStateAndJournalsTheFailure) {
    const HandlerContext ctx = context();
    BacklightHandlers handlers(ctx);
    window.properties.start_with(main_window::backlight_known, true);
    window.properties.start_with(main_window::backlight_level, 1);
    probe.write_failure = hal::HalError::unavailable("service HAL joignable mais échange interrompu");
    handlers.keyboard_backlight_step();
    scheduler.run_background();
    EXPECT_FALSE(window.properties.written(main_window::backlight_level)) << "the state is left as it was";
    EXPECT_FALSE(window.global.written(backlight_global::level));
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Faible");
    EXPECT_EQ(window.properties.written(main_window::backlight_note),
              "Échec de la commande : ressource non disponible : service HAL joignable mais échange interrompu");
    EXPECT_EQ(journal(), std::vector<std::string>{"utilisateur\trétroéclairage\tniveau 2\téchec : ressource non "
                                                  "disponible : service HAL joignable mais échange interrompu"});
}

TEST_F(BacklightHandlersTest, RefreshReadsOffTheWindowsThreadWithoutJournal) {
    const HandlerContext ctx = context(false, true);
    BacklightHandlers handlers(ctx);
    probe.keyboard = std::unexpected(hal::HalError::unavailable("aucune interface de rétroéclairage"));
    handlers.refresh_devices();
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Reading…");
    EXPECT_EQ(probe.reads, 0);
    scheduler.run_background();
    EXPECT_EQ(probe.reads, 1);
    EXPECT_EQ(window.properties.written(main_window::backlight_level_text), "Not available");
    EXPECT_EQ(window.properties.written(main_window::backlight_button_text), "Turn on");
    EXPECT_EQ(window.properties.written(main_window::backlight_source), "");
    EXPECT_EQ(window.properties.written(main_window::backlight_note),
              "No HID or Lenovo interface detected. On ThinkPads, Fn + Space still works.");
    EXPECT_EQ(window.properties.written(main_window::backlight_max_level), 2);
    EXPECT_EQ(window.global.written(backlight_global::max_level), 2) << "1 before the first read, 2 after a failed one";
    EXPECT_EQ(window.global.written(backlight_global::available), false);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "rétroéclairage clavier indisponible : ressource non disponible : aucune interface de "
                            "rétroéclairage"});
    EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
}

// Asked while the window is there, the write is made and journaled whenever its answer comes; the
// answers show nothing once the window is gone, and nothing new is asked then.
TEST_F(BacklightHandlersTest, AnswersShowNothingOnceTheWindowIsGone) {
    const HandlerContext ctx = context();
    BacklightHandlers handlers(ctx);
    probe.keyboard = KeyboardState{true, KeyboardSource::Hid, 0, 2};
    handlers.keyboard_backlight_step();
    handlers.refresh_devices();
    window.gone = true;
    const std::size_t shown = events.size();
    scheduler.run_background();
    EXPECT_EQ(probe.writes, std::vector<std::uint8_t>{1});
    EXPECT_EQ(probe.reads, 1);
    EXPECT_EQ(events.size(), shown);
    EXPECT_EQ(journal(), std::vector<std::string>{"utilisateur\trétroéclairage\tniveau 1\tok"});
    handlers.keyboard_backlight_step();
    handlers.refresh_devices();
    EXPECT_TRUE(scheduler.background.empty());
}

}  // namespace
}  // namespace velarin::ui
