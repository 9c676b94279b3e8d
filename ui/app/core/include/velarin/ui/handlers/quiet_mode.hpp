// Low-battery quiet mode: while the `auto_quiet` preference is on and the machine runs on battery
// at 30 % or less, the program switches Windows to the power saver plan, remembering the plan it
// replaced, and puts that plan back once the condition no longer holds. The low-battery timer
// runs tick() every 15 seconds, over the newest power status the monitoring read; the switch and
// the restore run off the window's thread (the plans' lane), one at a time. The remembered plan
// is kept for every thread (PlanToPutBack): the program's end puts it back, within its limit,
// and journals it (journal_put_back).
//
// Failures are retried on every tick, but each streak of failures is reported once (standard
// error, and the journal for a switch or restore that failed) together with its eventual
// success, so that a machine that refuses the switch does not fill the journal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {

// The highest charge, in per cent, that counts as low ("30 % or less", as the Settings page says).
inline constexpr std::uint8_t kQuietModeThreshold = 30;

// Shared by the tick, the plan handlers and the reset of every change.
struct QuietModeState {
    std::optional<std::string> remembered_plan;  // the GUID that the switch to power saver replaced
    // The user chose a plan while one was remembered: quiet mode leaves the machine alone until
    // the low-battery condition has ended.
    bool held_off = false;
    // A failure of this kind was reported and no success has followed yet.
    bool read_failing = false;
    bool switch_failing = false;
    bool restore_failing = false;

    friend bool operator==(const QuietModeState&, const QuietModeState&) = default;
};

// Keeps `state`'s remembered plan in `published` (once the state has changed).
void publish_plan(PlanToPutBack& published, const QuietModeState& state);

// The journal line of the end's putting `guid` back (and, for a failure, a line on standard error):
// its outcome, or that it did not answer in time (nothing).
void journal_put_back(const ChangeJournal& journal, const std::function<void(std::string_view)>& warn,
                      std::string_view guid, const std::optional<hal::HalResult<void>>& switched);

// On battery (an unknown line status is not), the preference on, the charge known and at most
// the threshold.
bool battery_low(const hal::PowerStatus& status, bool auto_quiet);

class QuietMode {
public:
    QuietMode(const HandlerContext& context, Cell<Preferences> preferences, Cell<QuietModeState> state,
              Cell<std::string> active_plan_label)
        : context_(context),
          preferences_(std::move(preferences)),
          state_(std::move(state)),
          active_plan_label_(std::move(active_plan_label)) {}

    // Does nothing in read-only mode, without a power status, or while a switch or a restore is
    // still under way.
    void tick();

private:
    void switch_to_power_saver();
    void restore(const std::string& guid);

    const HandlerContext& context_;
    Cell<Preferences> preferences_;
    Cell<QuietModeState> state_;
    Cell<std::string> active_plan_label_;
    bool busy_ = false;  // a switch or a restore is under way
};

}  // namespace velarin::ui
