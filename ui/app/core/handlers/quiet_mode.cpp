#include "velarin/ui/handlers/quiet_mode.hpp"

#include "velarin/hal/power_plan.hpp"
#include "velarin/ui/handlers/power_plans.hpp"

namespace velarin::ui {
namespace {
constexpr std::string_view kSubject = "plan d'alimentation";
constexpr std::string_view kSwitchDetail = "économie d'énergie (batterie faible)";

std::string restored_detail(std::string_view guid) { return "plan précédent restauré (" + std::string(guid) + ")"; }
std::string restore_failed_detail(std::string_view guid) { return "restauration du plan " + std::string(guid); }
// The end gave up waiting for the switch.
constexpr std::string_view kNoAnswer = "pas de réponse à temps";

}  // namespace

bool battery_low(const hal::PowerStatus& status, bool auto_quiet) {
    return auto_quiet && status.ac_line == hal::AcLineStatus::Offline && status.percent &&
           *status.percent <= kQuietModeThreshold;
}

void publish_plan(PlanToPutBack& published, const QuietModeState& state) {
    published.with([&](std::optional<std::string>& plan) { plan = state.remembered_plan; });
}

void QuietMode::tick() {
    if (context_.read_only || busy_) return;
    const bool auto_quiet = preferences_.get().auto_quiet;
    const auto status = context_.power_status ? context_.power_status() : std::nullopt;
    if (!status) return;

    const QuietModeState state = state_.get();
    if (battery_low(*status, auto_quiet)) {
        if (!state.remembered_plan && !state.held_off) switch_to_power_saver();
        return;
    }
    // The low-battery spell is over: a later one switches again, and reports again.
    {
        auto kept = state_.borrow();
        kept->held_off = false;
        kept->read_failing = false;
        kept->switch_failing = false;
    }
    if (state.remembered_plan) restore(*state.remembered_plan);
}

namespace {

// The switch to power saver: the plan it replaces, read first, then the switch (not tried when
// the read failed).
struct SaverSwitch {
    hal::HalResult<std::string> active;
    std::optional<hal::HalResult<void>> switched;
};

}  // namespace

void QuietMode::switch_to_power_saver() {
    busy_ = true;
    // The plan replaced is kept for the end as soon as the switch is made: an end that comes
    // before the window's thread has the answer puts it back all the same.
    context_.on_plans(
        [published = context_.plan_to_put_back](HandlerSystem& system) {
            SaverSwitch done{system.active_power_plan(), std::nullopt};
            if (done.active) done.switched = system.set_power_plan(hal::kPowerSaverPlan);
            if (done.switched && *done.switched) {
                published->with([&](std::optional<std::string>& plan) { plan = *done.active; });
            }
            return done;
        },
        [this](SaverSwitch done) {
            busy_ = false;
            auto state = state_.borrow();
            if (!done.active) {
                if (!state->read_failing) context_.warn("plan actif illisible : " + error_text(done.active.error()));
                state->read_failing = true;
                return;
            }
            state->read_failing = false;
            if (!*done.switched) {
                if (!state->switch_failing) {
                    const std::string message = error_text(done.switched->error());
                    context_.warn("mode silencieux non appliqué : " + message);
                    context_.journal().record(JournalActor::Velarin, kSubject, kSwitchDetail,
                                              JournalResult::failed(message));
                }
                state->switch_failing = true;
                return;
            }
            state->switch_failing = false;
            state->remembered_plan = *done.active;
            publish_plan(*context_.plan_to_put_back, *state);
            active_plan_label_.set(std::string(context_.text(TextEntry::EcoModeLabel)));
            context_.journal().record(JournalActor::Velarin, kSubject, kSwitchDetail, JournalResult::ok());
        });
}

void QuietMode::restore(const std::string& guid) {
    busy_ = true;
    context_.on_plans(
        [guid](HandlerSystem& system) { return system.set_power_plan(guid); },
        [this, guid](hal::HalResult<void> switched) {
            busy_ = false;
            auto state = state_.borrow();
            if (!switched) {
                if (!state->restore_failing) {
                    const std::string message = error_text(switched.error());
                    context_.warn("plan précédent non restauré : " + message);
                    context_.journal().record(JournalActor::Velarin, kSubject, restore_failed_detail(guid),
                                              JournalResult::failed(message));
                }
                state->restore_failing = true;
                return;
            }
            state->restore_failing = false;
            // The user may have chosen a plan meanwhile: that one stands, this one was put back.
            if (state->remembered_plan == guid) state->remembered_plan.reset();
            publish_plan(*context_.plan_to_put_back, *state);
            active_plan_label_.set(plan_display_name(guid, context_.table).name);
            context_.journal().record(JournalActor::Velarin, kSubject, restored_detail(guid), JournalResult::ok());
        });
}

void journal_put_back(const ChangeJournal& journal, const std::function<void(std::string_view)>& warn,
                      std::string_view guid, const std::optional<hal::HalResult<void>>& switched) {
    if (switched && *switched) {
        journal.record(JournalActor::Velarin, kSubject, restored_detail(guid), JournalResult::ok());
        return;
    }
    const std::string message = switched ? error_text(switched->error()) : std::string(kNoAnswer);
    if (warn) warn("plan précédent non restauré : " + message);
    journal.record(JournalActor::Velarin, kSubject, restore_failed_detail(guid), JournalResult::failed(message));
}

}  // namespace velarin::ui
