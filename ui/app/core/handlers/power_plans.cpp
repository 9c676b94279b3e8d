#include "velarin/ui/handlers/power_plans.hpp"

#include <array>

#include "velarin/hal/power_plan.hpp"

namespace velarin::ui {
namespace {

constexpr std::array<PlanChoice, 3> kPlanChoices{{
    {0, hal::kBalancedPlan, TextEntry::BalancedModeLabel, "équilibré"},
    {1, hal::kHighPerformancePlan, TextEntry::PerformanceModeLabel, "haute performance"},
    {2, hal::kPowerSaverPlan, TextEntry::EcoModeLabel, "économie d'énergie"},
}};
constexpr std::string_view kProductName = "Velarin";
constexpr std::string_view kSubject = "plan d'alimentation";

}  // namespace

const PlanChoice* plan_choice(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(kPlanChoices.size())) return nullptr;
    return &kPlanChoices[static_cast<std::size_t>(index)];
}

PlanName plan_display_name(std::string_view guid, const TextTable& table) {
    if (guid.size() >= 36) {
        for (const PlanChoice& plan : kPlanChoices) {
            if (guid.substr(0, 36) == plan.guid) return {plan.index, std::string(table[plan.label_entry])};
        }
    }
    return {-1, std::string(guid)};
}

void refresh_power_plan(const HandlerContext& context, const Cell<std::string>& active_plan_label) {
    context.on_plans(
        [](HandlerSystem& system) { return system.active_power_plan(); },
        context.within(
            kPageReadLimit,
            [&context, label = active_plan_label](hal::HalResult<std::string> active) {
                if (MainWindowSink* window = context.main_window.live()) {
                    show_power_plan(*window, context.table, active, label);
                } else if (active) {
                    label.set(plan_display_name(*active, context.table).name);
                }
            },
            [&context, label = active_plan_label] {
                // The plan read before, if any, is no longer taken for the current one.
                MainWindowSink* window = context.main_window.live();
                if (window == nullptr) return;
                const std::string known = label.get();
                const std::string not_read = context.not_read(kPageReadLimit);
                window->set(main_window::plan_status,
                            known == kAbsentReading
                                ? not_read
                                : fill_placeholder(context.table[TextEntry::ActivePlan], known) + " · " + not_read);
            }));
}

void show_power_plan(MainWindowSink& window, const TextTable& table, const hal::HalResult<std::string>& active,
                     const Cell<std::string>& active_plan_label) {
    if (!active) {
        window.set(main_window::usage_mode, enum_number(UsageMode::Other));
        window.set(main_window::plan_status,
                   fill_placeholder(table[TextEntry::PlanNotApplied], error_text(active.error())));
        return;
    }
    PlanName plan = plan_display_name(*active, table);
    window.set(main_window::usage_mode, plan.index);
    window.set(main_window::plan_status, fill_placeholder(table[TextEntry::ActivePlan], plan.name));
    active_plan_label.set(std::move(plan.name));
}

void PlanHandlers::user_chose_plan() {
    auto state = quiet_mode_.borrow();
    if (!state->remembered_plan) return;
    state->remembered_plan.reset();
    state->restore_failing = false;
    state->held_off = true;
    publish_plan(*context_.plan_to_put_back, *state);
}

void PlanHandlers::apply_usage_mode(std::int32_t index) {
    if (context_.main_window.live() == nullptr) return;
    const PlanChoice* plan = plan_choice(index);
    if (plan == nullptr) return;
    const std::string label(context_.text(plan->label_entry));
    const std::string detail = "mode " + label;
    // The status line, with the journal's failure after it when the line could not be written.
    const auto show_status = [this](std::string_view status, const IoResult<void>& journaled) {
        if (auto* window = context_.main_window.live()) {
            window->set(main_window::plan_status, with_journal_failure(status, journaled, context_.table));
        }
    };
    if (context_.read_only) {
        show_status(context_.text(TextEntry::ChangeRefused),
                    context_.journal().record(JournalActor::User, kSubject, detail,
                                              JournalResult::not_applied(std::string(kReadOnlyReason))));
        return;
    }
    context_.on_plans(
        [guid = plan->guid](HandlerSystem& system) { return system.set_power_plan(guid); },
        [this, show_status, plan, label, detail](hal::HalResult<void> switched) {
            if (switched) {
                if (auto* window = context_.main_window.live()) window->set(main_window::usage_mode, plan->index);
                active_plan_label_.set(label);
                user_chose_plan();
                show_status(fill_placeholder(context_.text(TextEntry::PlanApplied), label),
                            context_.journal().record(JournalActor::User, kSubject, detail, JournalResult::ok()));
                return;
            }
            const std::string message = error_text(switched.error());
            show_status(
                fill_placeholder(context_.text(TextEntry::PlanNotApplied), message),
                context_.journal().record(JournalActor::User, kSubject, detail, JournalResult::failed(message)));
        });
}

void PlanHandlers::apply_power_profile(std::int32_t index) {
    const PlanChoice* plan = plan_choice(index);
    if (plan == nullptr || context_.tray.live() == nullptr) return;
    // The icon's text, with the journal's failure after it when the line could not be written.
    const auto show_status = [this](std::string_view status, const IoResult<void>& journaled) {
        if (auto* tray = context_.tray.live()) {
            tray->set(tray_icon::tray_text, with_journal_failure(status, journaled, context_.table));
        }
    };
    if (context_.read_only) {
        show_status(context_.text(TextEntry::TrayReadOnly),
                    context_.journal().record(JournalActor::User, kSubject, "profil " + std::to_string(plan->index),
                                              JournalResult::not_applied(std::string(kReadOnlyReason))));
        return;
    }
    const std::string detail = "profil " + std::string(plan->journal_name);
    context_.on_plans([guid = plan->guid](HandlerSystem& system) { return system.set_power_plan(guid); },
                      [this, show_status, plan, detail](hal::HalResult<void> switched) {
                          if (switched) {
                              active_plan_label_.set(std::string(context_.text(plan->label_entry)));
                              user_chose_plan();
                              show_status(kProductName, context_.journal().record(JournalActor::User, kSubject, detail,
                                                                                  JournalResult::ok()));
                              return;
                          }
                          const std::string message = error_text(switched.error());
                          context_.warn("profil de performance non appliqué : " + message);
                          show_status(context_.text(TextEntry::TrayNotApplied),
                                      context_.journal().record(JournalActor::User, kSubject, detail,
                                                                JournalResult::failed(message)));
                      });
}

}  // namespace velarin::ui
