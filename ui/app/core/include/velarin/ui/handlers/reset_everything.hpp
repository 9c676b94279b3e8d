// The Diagnostics page's reset button: undoes, in a fixed order, every change the program can
// have made — the keyboard backlight off, the plan that quiet mode replaced put back, the
// start-at-sign-in entry removed, the default preferences written. Each step is journaled on its
// own line and counted as applied or skipped; a summary line and a summary status end it. The
// backlight is read first when the Devices page has not read it yet. The backlight and the plan
// are reached off the window's thread (their devices' queues), each step following the answer of
// the one before; a click while a reset is under way does nothing. The window's switches and the
// overlay then follow the defaults (the overlay hidden). Refused as a whole in read-only mode.
#pragma once

#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {

class ResetEverything {
public:
    ResetEverything(const HandlerContext& context, Cell<Preferences> preferences, Cell<QuietModeState> quiet_mode,
                    Cell<std::string> active_plan_label, BacklightHandlers& backlight)
        : context_(context),
          preferences_(std::move(preferences)),
          quiet_mode_(std::move(quiet_mode)),
          active_plan_label_(std::move(active_plan_label)),
          backlight_(backlight) {}

    void reset_everything();

private:
    struct Counts {
        int applied = 0;
        int skipped = 0;
        IoResult<void> journaled;  // the first journal line that could not be written
        void note(IoResult<void> line) {
            if (journaled && !line) journaled = std::move(line);
        }
    };
    // The steps, each started by the one before.
    void reset_backlight();
    void turn_backlight_off();
    void restore_plan();
    void finish();
    void remove_autostart(Counts& counts);
    // The defaults, written and in force for the run whether or not they could be saved.
    Preferences write_default_preferences(Counts& counts);

    Counts counts_;
    bool busy_ = false;  // a reset is under way

    const HandlerContext& context_;
    Cell<Preferences> preferences_;
    Cell<QuietModeState> quiet_mode_;
    Cell<std::string> active_plan_label_;
    BacklightHandlers& backlight_;
};

}  // namespace velarin::ui
