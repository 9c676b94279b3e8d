#include "velarin/hal/keyboard_client.hpp"

#include <gtest/gtest.h>

#include "velarin/hal/backlight_levels.hpp"

namespace {

using namespace velarin::hal;

std::string reply(std::string_view fields) { return "{" + std::string(fields) + "}"; }

constexpr std::string_view kOk =
    R"("available":true,"known":true,"level":1,"max_level":2,"source":"thinkpad-pm","applied":true)";

TEST(KeyboardReply, AcceptedRepliesGiveTheClampedState) {
    struct Case {
        std::string text;
        std::string_view mode;
        KeyboardState state;
    };
    const Case cases[] = {
        {reply(kOk), "read", {true, KeyboardSource::ThinkPadPm, 1, 2}},
        {" \r\n\t" + reply(kOk) + "\r\n \xE2\x80\x83", "write", {true, KeyboardSource::ThinkPadPm, 1, 2}},
        {reply(R"("available":true,"known":false,"level":3,"max_level":0,"source":"hid","applied":true)"),
         "read",
         {false, KeyboardSource::Hid, 1, 1}},
        {reply(R"("available":true,"known":true,"level":4,"max_level":5,"source":"framework","applied":true)"),
         "read",
         {true, KeyboardSource::Framework, 2, 2}},
        // Reads do not look at "applied"; the script's extra "verified" and a stale reason are ignored.
        {reply(
             R"("available":true,"known":true,"level":0,"max_level":2,"source":"lenovo-wmi","applied":false,"verified":false,"reason":"Framework : x")"),
         "read",
         {true, KeyboardSource::LenovoWmi, 0, 2}},
        // Only "write" selects the write checks.
        {reply(R"("available":true,"known":true,"level":0,"max_level":2,"source":"hid","applied":false)"),
         "Write",
         {true, KeyboardSource::Hid, 0, 2}},
    };
    for (const Case& c : cases) {
        const auto state = check_keyboard_reply(c.text, c.mode);
        ASSERT_TRUE(state) << c.text << ": " << state.error().message;
        EXPECT_EQ(*state, c.state) << c.text;
    }
}

TEST(KeyboardReply, RefusedReplies) {
    struct Case {
        std::string text;
        std::string_view mode;
        HalError error;
    };
    const Case cases[] = {
        {reply(
             R"("available":false,"known":false,"level":0,"max_level":0,"source":"","applied":false,"reason":"ressource non disponible : x")"),
         "read", HalError::unavailable("ressource non disponible : x")},
        {reply(R"("available":false,"known":false,"level":0,"max_level":2,"source":"usb","applied":false)"), "read",
         HalError::unavailable("aucune interface de rétroéclairage clavier détectée")},
        {reply(R"("available":true,"known":true,"level":0,"max_level":2,"source":"hid","applied":false)"), "write",
         HalError::unavailable("la commande de rétroéclairage n'a pas été appliquée")},
        {reply(
             R"("available":true,"known":true,"level":0,"max_level":2,"source":"hid","applied":false,"reason":"niveau hors limites")"),
         "write", HalError::unavailable("niveau hors limites")},
        {reply(R"("available":true,"known":true,"level":0,"max_level":2,"source":"usb","applied":true)"), "read",
         HalError::invalid_data("source de rétroéclairage inconnue : usb")},
        {reply(kOk) + " ok", "read",
         HalError::invalid_data("réponse de rétroéclairage illisible : trailing characters at line 1 column 95")},
        {reply(kOk) + std::string("\0xx", 3), "read",
         HalError::invalid_data("réponse de rétroéclairage illisible : trailing characters at line 1 column 94")},
        {"", "read",
         HalError::invalid_data("réponse de rétroéclairage illisible : EOF while parsing a value at line 1 column 0")},
        {reply(kOk).substr(0, 40), "read",
         HalError::invalid_data(
             "réponse de rétroéclairage illisible : EOF while parsing an object at line 1 column 40")},
    };
    for (const Case& c : cases) {
        const auto state = check_keyboard_reply(c.text, c.mode);
        ASSERT_FALSE(state) << c.text;
        EXPECT_EQ(state.error().kind, c.error.kind) << c.text;
        EXPECT_EQ(state.error().message, c.error.message) << c.text;
    }
}

TEST(KeyboardReply, RepliesBeyondTheLineLimitAreRefused) {
    // Still one valid object, but longer than a reply may be.
    const std::string padded = reply(std::string(kOk) + R"(,"pad":")" + std::string(kMaxLineBytes, 'x') + "\"");
    const auto state = check_keyboard_reply(padded, "read");
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error(),
              HalError::invalid_data("réponse de rétroéclairage illisible : réponse de plus de 4096 octets"));
}

// The level scale shared by the script's HID back-end and the Linux LED stand-in.
TEST(BacklightLevels, ScaleOfARawRange) {
    EXPECT_EQ(backlight_max_level(0, 100), 2);
    EXPECT_EQ(backlight_max_level(0, 2), 2);
    EXPECT_EQ(backlight_max_level(0, 1), 1);
    EXPECT_EQ(backlight_max_level(5, 5), 1);

    struct Raw {
        int raw, min, max, level;
    };
    for (const Raw& r : {Raw{67, 0, 100, 2}, Raw{66, 0, 100, 1}, Raw{0, 0, 100, 0}, Raw{-3, -5, 5, 0}, Raw{1, 0, 1, 1},
                         Raw{1, 0, 2, 1}, Raw{2, 0, 2, 2}, Raw{3, 3, 9, 1}, Raw{1, 1, 9, 1}}) {
        EXPECT_EQ(backlight_level_for_raw(r.raw, r.min, r.max), r.level) << r.raw << " in " << r.min << ".." << r.max;
    }
    struct Level {
        int level, min, max, raw;
    };
    for (const Level& l : {Level{0, 0, 100, 0}, Level{1, 0, 100, 40}, Level{2, 0, 100, 100}, Level{1, 0, 1, 1},
                           Level{0, 1, 3, 1}, Level{1, 0, 2, 1}, Level{1, 0, 3, 1}, Level{2, 0, 2, 2}}) {
        EXPECT_EQ(backlight_raw_for_level(l.level, l.min, l.max), l.raw) << l.level << " in " << l.min << ".." << l.max;
    }
}

}  // namespace
