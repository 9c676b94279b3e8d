// The keyboard backlight of the Devices page: the level button (keyboard_backlight_step), the
// refresh button (refresh_devices), the first reading when the page first opens, and how the
// keyboard client's answers are shown. The client blocks while it talks to the service or runs
// the keyboard script, so every write and read runs off the window's thread (the keyboard's
// queue), a working text shown meanwhile, and its answer is shown when it comes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velarin/hal/keyboard_protocol.hpp"
#include "velarin/ui/handlers/context.hpp"

namespace velarin::ui {

// "HID standard", "Lenovo WMI", "ThinkPad PM", "Framework" (both languages).
std::string_view backlight_source_label(hal::KeyboardSource source);

// What the window shows of the backlight.
struct BacklightDisplay {
    bool available = false;
    bool known = false;
    std::int32_t level = 0;      // the shown level, at most max_level
    std::int32_t max_level = 2;  // 1 at least
    std::string level_text;
    std::string button_text;
    std::string source;
    std::string note;

    friend bool operator==(const BacklightDisplay&, const BacklightDisplay&) = default;
};

// A state read or confirmed by the client.
BacklightDisplay backlight_display(const hal::KeyboardState& state, const TextTable& table);
// No interface answered: "Non disponible", "Allumer", no source, the Fn + Space note.
BacklightDisplay backlight_unavailable(const TextTable& table);

// The texts after a failed write, from what the window shows (level, maximum, known); the note is
// "Échec de la commande : " and the error.
struct BacklightFailureTexts {
    std::string level_text;
    std::string button_text;
    std::string note;

    friend bool operator==(const BacklightFailureTexts&, const BacklightFailureTexts&) = default;
};
BacklightFailureTexts backlight_failure_texts(std::int32_t shown_level, std::int32_t shown_max, bool known,
                                              std::string_view error, const TextTable& table);

// The level that the button asks for after the shown level: one more, back to 0 after the
// maximum. A level outside 1 to 255 counts as 0; a maximum outside 2 to 255 as 1.
std::uint8_t next_backlight_level(std::int32_t shown_level, std::int32_t shown_max);

class BacklightHandlers {
public:
    explicit BacklightHandlers(const HandlerContext& context) : context_(context) {}

    void keyboard_backlight_step();
    void refresh_devices();
    // "Lecture…" and the detecting note now, the reading when it comes (not journaled).
    void refresh_backlight_state();
    // The level through the client, then the confirmed state or the failure shown, one journal
    // line. Its answer shows nothing once the window is gone.
    void write_backlight_level(std::uint8_t level);
    // The answer of a read or a write: the state, or (with a line on standard error) unavailable.
    void show_state(const hal::HalResult<hal::KeyboardState>& answer);
    // Whether an answer of the interface has been shown yet (the Devices page reads it on its
    // first visit only).
    bool detected() const { return detected_; }

private:
    void show(const BacklightDisplay& display);
    void show_failure(const hal::HalError& error);
    // A journal line that could not be written: its failure after the note.
    void show_journal_failure(const IoResult<void>& journaled);

    const HandlerContext& context_;
    bool detected_ = false;
};

}  // namespace velarin::ui
