// Low-battery quiet mode: while the `auto_quiet` preference is on and the machine runs on battery
// at 30 % or less, the program switches Windows to the power saver plan, remembering the plan it
// replaced, and puts that plan back once the condition no longer holds. The low-battery timer
// runs tick() every 15 seconds; the program's end runs restore_at_exit().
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

    // Does nothing in read-only mode or when the power status cannot be read.
    void tick();
    // Puts back the plan that quiet mode replaced, if any, before the program ends.
    void restore_at_exit();

private:
    void switch_to_power_saver(QuietModeState& state);
    void restore(QuietModeState& state);

    const HandlerContext& context_;
    Cell<Preferences> preferences_;
    Cell<QuietModeState> state_;
    Cell<std::string> active_plan_label_;
};

}  // namespace velarin::ui
