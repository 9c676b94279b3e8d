#include "velarin/ui/handlers/quiet_mode.hpp"

#include "velarin/hal/power_plan.hpp"
#include "velarin/ui/handlers/power_plans.hpp"

namespace velarin::ui {
namespace {
constexpr std::string_view kSubject = "plan d'alimentation";
constexpr std::string_view kSwitchDetail = "économie d'énergie (batterie faible)";

std::string restored_detail(std::string_view guid) { return "plan précédent restauré (" + std::string(guid) + ")"; }
std::string restore_failed_detail(std::string_view guid) { return "restauration du plan " + std::string(guid); }

}  // namespace

bool battery_low(const hal::PowerStatus& status, bool auto_quiet) {
    return auto_quiet && status.ac_line == hal::AcLineStatus::Offline && status.percent &&
           *status.percent <= kQuietModeThreshold;
}

void QuietMode::tick() {
    if (context_.read_only) return;
    const bool auto_quiet = preferences_.get().auto_quiet;
    const auto status = context_.probe.power_status();
    if (!status) return;

    QuietModeState state = state_.get();
    if (battery_low(*status, auto_quiet)) {
        if (!state.remembered_plan && !state.held_off) switch_to_power_saver(state);
    } else {
        // The low-battery spell is over: a later one switches again, and reports again.
        state.held_off = false;
        state.read_failing = false;
        state.switch_failing = false;
        if (state.remembered_plan) restore(state);
    }
    state_.set(std::move(state));
}

void QuietMode::switch_to_power_saver(QuietModeState& state) {
    const auto active = context_.system.active_power_plan();
    if (!active) {
        if (!state.read_failing) context_.warn("plan actif illisible : " + error_text(active.error()));
        state.read_failing = true;
        return;
    }
    state.read_failing = false;
    const auto switched = context_.system.set_power_plan(hal::kPowerSaverPlan);
    if (!switched) {
        if (!state.switch_failing) {
            const std::string message = error_text(switched.error());
            context_.warn("mode silencieux non appliqué : " + message);
            context_.journal().record(JournalActor::Velarin, kSubject, kSwitchDetail, JournalResult::failed(message));
        }
        state.switch_failing = true;
        return;
    }
    state.switch_failing = false;
    state.remembered_plan = *active;
    active_plan_label_.set(std::string(context_.text(TextEntry::EcoModeLabel)));
    context_.journal().record(JournalActor::Velarin, kSubject, kSwitchDetail, JournalResult::ok());
}

void QuietMode::restore(QuietModeState& state) {
    const std::string guid = *state.remembered_plan;
    const auto switched = context_.system.set_power_plan(guid);
    if (!switched) {
        if (!state.restore_failing) {
            const std::string message = error_text(switched.error());
            context_.warn("plan précédent non restauré : " + message);
            context_.journal().record(JournalActor::Velarin, kSubject, restore_failed_detail(guid),
                                      JournalResult::failed(message));
        }
        state.restore_failing = true;
        return;
    }
    state.restore_failing = false;
    state.remembered_plan.reset();
    active_plan_label_.set(plan_display_name(guid, context_.table).name);
    context_.journal().record(JournalActor::Velarin, kSubject, restored_detail(guid), JournalResult::ok());
}

void QuietMode::restore_at_exit() {
    const std::optional<std::string> remembered = state_.get().remembered_plan;
    if (!remembered) return;
    const auto switched = context_.system.set_power_plan(*remembered);
    if (switched) {
        state_.borrow()->remembered_plan.reset();
        context_.journal().record(JournalActor::Velarin, kSubject, restored_detail(*remembered), JournalResult::ok());
        return;
    }
    const std::string message = error_text(switched.error());
    context_.warn("plan précédent non restauré : " + message);
    context_.journal().record(JournalActor::Velarin, kSubject, restore_failed_detail(*remembered),
                              JournalResult::failed(message));
}

}  // namespace velarin::ui
