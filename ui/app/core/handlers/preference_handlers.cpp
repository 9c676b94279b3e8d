#include "velarin/ui/handlers/preference_handlers.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kAutostartSubject = "démarrage Windows";

std::string activation_detail(bool on) { return std::string("activation : ") + (on ? "true" : "false"); }

}  // namespace

bool PreferenceHandlers::save(const Preferences& preferences, std::string_view failure) {
    const auto saved = save_preferences(preferences, context_.config_folder);
    if (!saved) context_.warn(std::string(failure) + saved.error());
    return saved.has_value();
}

void PreferenceHandlers::dark_mode_changed(bool dark) {
    Preferences updated = preferences_.get();
    updated.dark_mode = dark;
    preferences_.set(updated);
    save(updated, "préférence d'apparence non enregistrée : ");
    context_.main_window.set_dark(dark);
    context_.overlay.set_dark(dark);
}

void PreferenceHandlers::auto_quiet_changed(bool on) {
    change_switch(&Preferences::auto_quiet, main_window::auto_quiet, on,
                  "préférence mode silencieux non enregistrée : ");
}

void PreferenceHandlers::run_in_background_changed(bool on) {
    change_switch(&Preferences::run_in_background, main_window::run_in_background, on,
                  "préférence arrière-plan non enregistrée : ");
}

void PreferenceHandlers::change_switch(bool Preferences::*field, Property<MainWindowSurface, bool> shown_by, bool on,
                                       std::string_view failure) {
    const Preferences current = preferences_.get();
    bool shown = current.*field;
    if (!context_.read_only) {
        Preferences updated = current;
        updated.*field = on;
        if (save(updated, failure)) {
            preferences_.set(updated);
            shown = on;
        }
    }
    if (auto* window = context_.main_window.live()) window->set(shown_by, shown);
}

void PreferenceHandlers::start_with_windows_changed(bool on) {
    const ChangeJournal journal = context_.journal();
    const std::string detail = activation_detail(on);
    const auto put_back = [this] {
        const bool real = context_.system->autostart_enabled();
        if (auto* window = context_.main_window.live()) window->set(main_window::start_with_windows, real);
    };
    if (context_.read_only) {
        put_back();
        journal.record(JournalActor::User, kAutostartSubject, detail,
                       JournalResult::not_applied(std::string(kReadOnlyReason)));
        return;
    }
    if (!context_.executable || context_.executable->empty()) {
        const std::string message = "chemin de l'exécutable inconnu";
        context_.warn("exécutable de démarrage introuvable : " + message);
        journal.record(JournalActor::User, kAutostartSubject, detail, JournalResult::failed(message));
        put_back();
        return;
    }
    if (const auto written = context_.system->set_autostart(*context_.executable, on); !written) {
        context_.warn("préférence démarrage Windows non appliquée : " + written.error());
        journal.record(JournalActor::User, kAutostartSubject, detail, JournalResult::failed(written.error()));
        put_back();
        return;
    }
    Preferences updated = preferences_.get();
    updated.start_with_windows = on;
    preferences_.set(updated);
    save(updated, "préférence démarrage non enregistrée : ");  // the entry stays written
    journal.record(JournalActor::User, kAutostartSubject, detail, JournalResult::ok());
    if (auto* window = context_.main_window.live()) window->set(main_window::start_with_windows, on);
}

void PreferenceHandlers::overlay_changed(bool on) {
    Preferences updated = preferences_.get();
    updated.overlay = on;
    preferences_.set(updated);
    save(updated, "préférence overlay non enregistrée : ");
    if (on) {
        context_.overlay.show();
        context_.overlay.place(updated.overlay_top, updated.overlay_left);
    } else {
        context_.overlay.hide();
    }
    if (auto* window = context_.main_window.live()) window->set(main_window::overlay_enabled, on);
}

void PreferenceHandlers::overlay_corner_changed(bool top, bool left) {
    Preferences updated = preferences_.get();
    updated.overlay_top = top;
    updated.overlay_left = left;
    preferences_.set(updated);
    save(updated, "préférence de coin overlay non enregistrée : ");
    // Only a shown overlay moves; a hidden one takes the corner when it is next shown.
    context_.overlay.place(top, left);
    if (auto* window = context_.main_window.live()) {
        window->set(main_window::overlay_top, top);
        window->set(main_window::overlay_left, left);
    }
}

}  // namespace velarin::ui
