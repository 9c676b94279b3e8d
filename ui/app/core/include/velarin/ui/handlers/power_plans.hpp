// The three Windows power plans that the program offers, how a plan's GUID is named on screen,
// the Performance page's plan state, and the two handlers that switch plans: the Performance
// page's usage-mode buttons (apply_usage_mode) and the notification-area menu's profile entries
// (apply_power_profile).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"

namespace velarin::ui {

// One offered plan; its index is the Performance page's usage_mode and the menu's profile index.
struct PlanChoice {
    std::int32_t index;
    std::string_view guid;
    TextEntry label_entry;          // "Équilibré", "Performant", "Éco"
    std::string_view journal_name;  // French in both languages
};

// 0 balanced, 1 high performance, 2 power saver; null for any other index.
const PlanChoice* plan_choice(std::int32_t index);

struct PlanName {
    std::int32_t index = -1;  // -1 for a plan other than the three
    std::string name;         // the plan's label, or the GUID text itself

    friend bool operator==(const PlanName&, const PlanName&) = default;
};

// The first 36 bytes compared exactly with the three GUIDs (lower-case, as Windows prints them);
// a shorter or unknown text names itself.
PlanName plan_display_name(std::string_view guid, const TextTable& table);

// Shows the active plan read: usage_mode, plan_status ("Plan actif : {}") and the shared label;
// on failure usage_mode -1 and "Plan non appliqué : {}" with the error, the label unchanged.
void show_power_plan(MainWindowSink& window, const TextTable& table, const hal::HalResult<std::string>& active,
                     const Cell<std::string>& active_plan_label);

// Reads the active plan off the window's thread (the plans' queue) and shows it when it comes:
// the window's part only while the window is there, the label in any case.
void refresh_power_plan(const HandlerContext& context, const Cell<std::string>& active_plan_label);

class PlanHandlers {
public:
    PlanHandlers(const HandlerContext& context, Cell<std::string> active_plan_label, Cell<QuietModeState> quiet_mode)
        : context_(context), active_plan_label_(std::move(active_plan_label)), quiet_mode_(std::move(quiet_mode)) {}

    // The Performance page: 2 Eco, 0 Balanced, 1 Performance. Reports in plan_status once the
    // switch (off the window's thread) has answered.
    void apply_usage_mode(std::int32_t index);
    // The menu: 0 balanced, 1 high performance, 2 power saver. Reports in the tooltip, likewise.
    void apply_power_profile(std::int32_t index);

private:
    // A plan the user chose stands: the plan that quiet mode would put back is forgotten.
    void user_chose_plan();

    const HandlerContext& context_;
    Cell<std::string> active_plan_label_;
    Cell<QuietModeState> quiet_mode_;
};

}  // namespace velarin::ui
