#include "velarin/ui/handlers/backlight.hpp"

#include <algorithm>

namespace velarin::ui {
namespace {

constexpr std::string_view kSubject = "rétroéclairage";

std::string entry(const TextTable& table, TextEntry which) { return std::string(table[which]); }

}  // namespace

std::string_view backlight_source_label(hal::KeyboardSource source) {
    switch (source) {
        case hal::KeyboardSource::Hid:
            return "HID standard";
        case hal::KeyboardSource::LenovoWmi:
            return "Lenovo WMI";
        case hal::KeyboardSource::ThinkPadPm:
            return "ThinkPad PM";
        case hal::KeyboardSource::Framework:
            return "Framework";
    }
    return "";
}

BacklightDisplay backlight_display(const hal::KeyboardState& state, const TextTable& table) {
    const std::uint8_t max = state.max_level == 0 ? 1 : state.max_level;
    const std::uint8_t shown = std::min(state.level, max);
    const TextEntry step_button = state.level >= max ? TextEntry::BacklightTurnOff : TextEntry::BacklightBrighter;

    BacklightDisplay display;
    display.available = true;
    display.known = state.known;
    display.level = shown;
    display.max_level = max;
    TextEntry level_text = TextEntry::BacklightOff;
    TextEntry button = TextEntry::BacklightTurnOn;
    if (!state.known) {
        level_text = state.level == 0 ? TextEntry::BacklightReady : TextEntry::BacklightUnconfirmed;
        button = state.level == 0 ? TextEntry::BacklightTurnOn : step_button;
    } else if (state.max_level < 2) {
        level_text = state.level == 0 ? TextEntry::BacklightOff : TextEntry::BacklightOn;
        button = state.level == 0 ? TextEntry::BacklightTurnOn : step_button;
    } else {
        level_text = shown == 0   ? TextEntry::BacklightOff
                     : shown == 1 ? TextEntry::BacklightLow
                                  : TextEntry::BacklightHigh;
        button = shown == 0 ? TextEntry::BacklightTurnOn : step_button;
    }
    display.level_text = entry(table, level_text);
    display.button_text = entry(table, button);
    display.source = std::string(backlight_source_label(state.source));
    display.note = entry(table, state.known        ? TextEntry::BacklightConfirmed
                                : state.level == 0 ? TextEntry::BacklightNotReadable
                                                   : TextEntry::BacklightSentUnconfirmed);
    return display;
}

BacklightDisplay backlight_unavailable(const TextTable& table) {
    BacklightDisplay display;
    display.level_text = entry(table, TextEntry::BacklightNotAvailable);
    display.button_text = entry(table, TextEntry::BacklightTurnOn);
    display.note = entry(table, TextEntry::BacklightNoInterface);
    return display;
}

BacklightFailureTexts backlight_failure_texts(std::int32_t shown_level, std::int32_t shown_max, bool known,
                                              std::string_view error, const TextTable& table) {
    const std::int32_t level = shown_level >= 1 && shown_level <= 255 ? shown_level : 0;
    const std::int32_t max = shown_max >= 2 && shown_max <= 255 ? shown_max : 1;
    const TextEntry step_button = level < max ? TextEntry::BacklightBrighter : TextEntry::BacklightTurnOff;
    TextEntry level_text = TextEntry::BacklightOff;
    TextEntry button = TextEntry::BacklightTurnOn;
    if (!known) {
        level_text = level == 0 ? TextEntry::BacklightReady : TextEntry::BacklightUnconfirmed;
        button = level == 0 ? TextEntry::BacklightTurnOn : step_button;
    } else if (max > 1 && level > 0) {
        level_text = level == 1 ? TextEntry::BacklightLow : TextEntry::BacklightHigh;
        button = step_button;
    } else {
        level_text = level == 0 ? TextEntry::BacklightOff : TextEntry::BacklightOn;
        button = level == 0 ? TextEntry::BacklightTurnOn : step_button;
    }
    std::string note = std::string(table[TextEntry::BacklightCommandFailed]) + " " + std::string(error);
    return {entry(table, level_text), entry(table, button), std::move(note)};
}

std::uint8_t next_backlight_level(std::int32_t shown_level, std::int32_t shown_max) {
    const std::int32_t current = shown_level >= 1 && shown_level <= 255 ? shown_level : 0;
    const std::int32_t max = shown_max >= 2 && shown_max <= 255 ? shown_max : 1;
    return static_cast<std::uint8_t>(current < max ? current + 1 : 0);
}

void BacklightHandlers::keyboard_backlight_step() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    const std::uint8_t next =
        next_backlight_level(window->get(main_window::backlight_level), window->get(main_window::backlight_max_level));
    if (context_.read_only) {
        window->set(main_window::backlight_note, context_.text(TextEntry::ChangeRefused));
        show_journal_failure(context_.journal().record(JournalActor::User, kSubject, "niveau " + std::to_string(next),
                                                       JournalResult::not_applied(std::string(kReadOnlyReason))));
        return;
    }
    window->set(main_window::backlight_level_text, context_.text(TextEntry::BacklightReading));
    window->set(main_window::backlight_note, context_.text(TextEntry::BacklightDetecting));
    write_backlight_level(next);
}

void BacklightHandlers::refresh_devices() {
    if (context_.main_window.live() == nullptr) return;
    refresh_backlight_state();
}

void BacklightHandlers::refresh_backlight_state() {
    if (MainWindowSink* window = context_.main_window.live()) {
        window->set(main_window::backlight_level_text, context_.text(TextEntry::BacklightReading));
        window->set(main_window::backlight_note, context_.text(TextEntry::BacklightDetecting));
        // No control is drawn empty while the first read is under way.
        if (window->get(main_window::backlight_button_text).empty())
            window->set(main_window::backlight_button_text, context_.text(TextEntry::BacklightTurnOn));
    }
    context_.on_keyboard([](hal::SystemProbe& probe) { return probe.keyboard_read(); },
                         context_.within(
                             kPageReadLimit,
                             [this](hal::HalResult<hal::KeyboardState> read) {
                                 if (context_.main_window.live() == nullptr) return;
                                 show_state(read);
                             },
                             [this] {
                                 // Nothing known of it: no state confirmed, the read's reason.
                                 BacklightDisplay display = backlight_unavailable(context_.table);
                                 display.note = context_.not_read(kPageReadLimit);
                                 show(display);
                             }));
}

void BacklightHandlers::write_backlight_level(std::uint8_t level) {
    if (context_.main_window.live() == nullptr) return;
    context_.on_keyboard(
        [level](hal::SystemProbe& probe) { return probe.keyboard_write(level); },
        [this, level](hal::HalResult<hal::KeyboardState> written) {
            const std::string detail = "niveau " + std::to_string(level);
            if (written) {
                if (context_.main_window.live() != nullptr) show_state(written);
                show_journal_failure(
                    context_.journal().record(JournalActor::User, kSubject, detail, JournalResult::ok()));
                return;
            }
            show_failure(written.error());
            show_journal_failure(context_.journal().record(JournalActor::User, kSubject, detail,
                                                           JournalResult::failed(error_text(written.error()))));
        });
}

void BacklightHandlers::show_journal_failure(const IoResult<void>& journaled) {
    if (journaled) return;
    if (MainWindowSink* window = context_.main_window.live()) {
        window->set(main_window::backlight_note,
                    with_journal_failure(window->get(main_window::backlight_note), journaled, context_.table));
    }
}

void BacklightHandlers::show_state(const hal::HalResult<hal::KeyboardState>& answer) {
    detected_ = true;
    if (answer) {
        show(backlight_display(*answer, context_.table));
        return;
    }
    context_.warn("rétroéclairage clavier indisponible : " + error_text(answer.error()));
    show(backlight_unavailable(context_.table));
}

void BacklightHandlers::show(const BacklightDisplay& display) {
    if (MainWindowSink* window = context_.main_window.live()) {
        window->set(main_window::backlight_available, display.available);
        window->set(main_window::backlight_known, display.known);
        window->set(main_window::backlight_level, display.level);
        window->set(main_window::backlight_max_level, display.max_level);
        window->set(main_window::backlight_level_text, display.level_text);
        window->set(main_window::backlight_button_text, display.button_text);
        window->set(main_window::backlight_source, display.source);
        window->set(main_window::backlight_note, display.note);
    }
    if (auto* global = context_.main_window.backlight()) {
        global->set(backlight_global::available, display.available);
        global->set(backlight_global::known, display.known);
        global->set(backlight_global::level, display.level);
        global->set(backlight_global::max_level, display.max_level);
    }
}

void BacklightHandlers::show_failure(const hal::HalError& error) {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    const BacklightFailureTexts texts = backlight_failure_texts(
        window->get(main_window::backlight_level), window->get(main_window::backlight_max_level),
        window->get(main_window::backlight_known), error_text(error), context_.table);
    window->set(main_window::backlight_level_text, texts.level_text);
    window->set(main_window::backlight_button_text, texts.button_text);
    window->set(main_window::backlight_note, texts.note);
}

}  // namespace velarin::ui
