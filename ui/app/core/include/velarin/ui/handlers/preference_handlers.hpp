// The Settings page's switches and options. Each handler stores the new value in the shared
// preferences, saves the whole file, and brings the windows in line (the mirroring property, both
// windows' appearance, the overlay's visibility and corner). A failed save is printed on standard
// error.
//
// A switch never shows a state that was not applied: when the change is refused (read-only
// mode) or fails, the switch is put back to the real state — start_with_windows to the real
// start-at-sign-in entry, auto_quiet and run_in_background to the saved preference.
#pragma once

#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {

class PreferenceHandlers {
public:
    PreferenceHandlers(const HandlerContext& context, Cell<Preferences> preferences)
        : context_(context), preferences_(std::move(preferences)) {}

    void dark_mode_changed(bool dark);
    void auto_quiet_changed(bool on);
    void run_in_background_changed(bool on);
    // Writes or removes the start-at-sign-in entry, then the preference; journaled.
    void start_with_windows_changed(bool on);
    void overlay_changed(bool on);
    void overlay_corner_changed(bool top, bool left);

private:
    // auto_quiet and run_in_background: saved and shown, or (refused, unsaved) shown as they were.
    void change_switch(bool Preferences::*field, Property<MainWindowSurface, bool> shown_by, bool on,
                       std::string_view failure);
    // Saves the whole file; prints `failure` and the error when that fails. Whether it was saved.
    bool save(const Preferences& preferences, std::string_view failure);

    const HandlerContext& context_;
    Cell<Preferences> preferences_;
};

}  // namespace velarin::ui
