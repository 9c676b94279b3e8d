#include "velarin/ui/handlers/reset_everything.hpp"

#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kResetSubject = "réinitialisation";
constexpr std::string_view kBacklightSubject = "rétroéclairage";
constexpr std::string_view kPlanSubject = "plan d'alimentation";
constexpr std::string_view kAutostartSubject = "démarrage Windows";
constexpr std::string_view kPreferencesSubject = "préférences";

}  // namespace

void ResetEverything::reset_everything() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr || busy_) return;
    const ChangeJournal journal = context_.journal();
    if (context_.read_only) {
        const auto journaled = journal.record(JournalActor::User, kResetSubject, "tout remettre à zéro",
                                              JournalResult::not_applied(std::string(kReadOnlyReason)));
        window->set(main_window::reset_everything_status,
                    with_journal_failure(context_.text(TextEntry::ResetRefused), journaled, context_.table));
        return;
    }
    window->set(main_window::reset_everything_status, context_.text(TextEntry::Resetting));
    busy_ = true;
    counts_ = Counts{};
    reset_backlight();
}

void ResetEverything::reset_backlight() {
    const MainWindowSink* window = context_.main_window.live();
    if (window != nullptr && !window->get(main_window::backlight_available) && !backlight_.detected()) {
        // The Devices page has not been opened yet: the interface is read now, and shown as that
        // page would show it.
        context_.on_keyboard([](hal::SystemProbe& probe) { return probe.keyboard_read(); },
                             [this](hal::HalResult<hal::KeyboardState> read) {
                                 backlight_.show_state(read);
                                 turn_backlight_off();
                             });
        return;
    }
    turn_backlight_off();
}

void ResetEverything::turn_backlight_off() {
    const MainWindowSink* window = context_.main_window.live();
    if (window == nullptr || !window->get(main_window::backlight_available)) {
        ++counts_.skipped;
        counts_.note(context_.journal().record(JournalActor::User, kBacklightSubject, "niveau 0",
                                               JournalResult::not_applied("interface non détectée")));
        restore_plan();
        return;
    }
    context_.on_keyboard(
        [](hal::SystemProbe& probe) { return probe.keyboard_write(0); },
        [this](hal::HalResult<hal::KeyboardState> written) {
            const ChangeJournal journal = context_.journal();
            if (!written) {
                ++counts_.skipped;
                counts_.note(journal.record(JournalActor::User, kBacklightSubject, "niveau 0",
                                            JournalResult::failed(error_text(written.error()))));
            } else {
                backlight_.show_state(written);
                ++counts_.applied;
                counts_.note(journal.record(JournalActor::User, kBacklightSubject, "niveau 0", JournalResult::ok()));
            }
            restore_plan();
        });
}

void ResetEverything::restore_plan() {
    const std::optional<std::string> remembered = quiet_mode_.get().remembered_plan;
    if (!remembered) {
        ++counts_.skipped;
        counts_.note(context_.journal().record(JournalActor::User, kPlanSubject, "aucun plan mémorisé",
                                               JournalResult::not_applied("rien à restaurer")));
        finish();
        return;
    }
    context_.on_plans([guid = *remembered](HandlerSystem& system) { return system.set_power_plan(guid); },
                      [this, guid = *remembered](hal::HalResult<void> switched) {
                          const ChangeJournal journal = context_.journal();
                          const std::string detail = "retour au plan " + guid;
                          if (!switched) {
                              // The plan stays remembered: quiet mode tries again on its next tick.
                              ++counts_.skipped;
                              counts_.note(journal.record(JournalActor::User, kPlanSubject, detail,
                                                          JournalResult::failed(error_text(switched.error()))));
                              finish();
                              return;
                          }
                          {
                              auto state = quiet_mode_.borrow();
                              if (state->remembered_plan == guid) state->remembered_plan.reset();
                              state->restore_failing = false;
                              publish_plan(*context_.plan_to_put_back, *state);
                          }
                          ++counts_.applied;
                          counts_.note(journal.record(JournalActor::User, kPlanSubject, detail, JournalResult::ok()));
                          if (context_.main_window.live() != nullptr) refresh_power_plan(context_, active_plan_label_);
                          finish();
                      });
}

void ResetEverything::finish() {
    busy_ = false;
    remove_autostart(counts_);
    const Preferences defaults = write_default_preferences(counts_);
    counts_.note(context_.journal().record(
        JournalActor::User, kResetSubject,
        std::to_string(counts_.applied) + " appliquée(s), " + std::to_string(counts_.skipped) + " ignorée(s)",
        JournalResult::ok()));

    // The overlay follows the defaults now, as its switch and the saved preference do: hidden,
    // dark, back to its default corner when it is next shown.
    context_.overlay.hide();
    context_.overlay.set_dark(defaults.dark_mode);
    if (MainWindowSink* shown = context_.main_window.live()) {
        shown->set(main_window::run_in_background, defaults.run_in_background);
        shown->set(main_window::start_with_windows, defaults.start_with_windows);
        shown->set(main_window::auto_quiet, defaults.auto_quiet);
        shown->set(main_window::overlay_enabled, defaults.overlay);
        shown->set(main_window::overlay_top, defaults.overlay_top);
        shown->set(main_window::overlay_left, defaults.overlay_left);
        context_.main_window.set_dark(defaults.dark_mode);
        const std::string status =
            fill_first(fill_first(context_.text(TextEntry::ResetDone), "{}", std::to_string(counts_.applied)), "{}",
                       std::to_string(counts_.skipped));
        // A journal line that could not be written (the first one) follows the summary.
        shown->set(main_window::reset_everything_status,
                   with_journal_failure(status, counts_.journaled, context_.table));
    }
}

void ResetEverything::remove_autostart(Counts& counts) {
    const ChangeJournal journal = context_.journal();
    if (!context_.system->autostart_enabled()) {
        ++counts.skipped;
        counts.note(journal.record(JournalActor::User, kAutostartSubject, "entrée Run",
                                   JournalResult::not_applied("déjà absente")));
        return;
    }
    IoResult<void> removed = std::unexpected(std::string("chemin de l'exécutable inconnu"));
    if (context_.executable && !context_.executable->empty()) {
        removed = context_.system->set_autostart(*context_.executable, false);
    }
    if (!removed) {
        ++counts.skipped;
        counts.note(journal.record(JournalActor::User, kAutostartSubject, "entrée Run retirée",
                                   JournalResult::failed(removed.error())));
        return;
    }
    ++counts.applied;
    counts.note(journal.record(JournalActor::User, kAutostartSubject, "entrée Run retirée", JournalResult::ok()));
}

Preferences ResetEverything::write_default_preferences(Counts& counts) {
    Preferences defaults;
    defaults.start_with_windows = context_.system->autostart_enabled();
    const auto saved = save_preferences(defaults, context_.config_folder);
    if (saved) {
        ++counts.applied;
        counts.note(context_.journal().record(JournalActor::User, kPreferencesSubject, "valeurs par défaut",
                                              JournalResult::ok()));
    } else {
        ++counts.skipped;
        counts.note(context_.journal().record(JournalActor::User, kPreferencesSubject, "valeurs par défaut",
                                              JournalResult::failed(saved.error())));
    }
    preferences_.set(defaults);
    return defaults;
}

}  // namespace velarin::ui
