#pragma once
// Where each text of the Texts global comes from: the entry of the language table (French or
// English, chosen once at start) that fills it. The main window's copy receives the 73 texts of
// main_window_texts, the overlay's copy the seven of overlay_texts; the notification-area icon's
// copy stays empty. version_label is special: its entry ("Version") is followed by a space and
// the program's version.

#include <array>
#include <string_view>

namespace velarin::ui {

struct TextEntry {
    std::string_view property; // the Texts property
    int entry;                 // index in the language table
};

inline constexpr std::string_view version_label_property = "version_label";

inline constexpr std::array<TextEntry, 73> main_window_texts{{
    {"about_disclaimer", 58},
    {"about_profiles_note", 60},
    {"read_only_scope_note", 59},
    {"about_subtitle", 27},
    {"about_title", 56},
    {"version_label", 57},
    {"product_name", 0},
    {"charge_level_label", 126},
    {"battery_health_heading", 30},
    {"battery_power_explanation", 129},
    {"battery_power_heading", 124},
    {"instant_power_label", 125},
    {"estimated_runtime_label", 127},
    {"source_label", 128},
    {"battery_subtitle", 25},
    {"read_only_values_subtitle", 21},
    {"pnp_devices_heading", 174},
    {"devices_subtitle", 173},
    {"diagnostics_values_note", 33},
    {"diagnostics_subtitle", 32},
    {"energy_heading", 29},
    {"unofficial_tagline", 1},
    {"hardware_heading", 36},
    {"backlight_support_note", 196},
    {"refresh_label", 188},
    {"interface_label", 189},
    {"backlight_subtitle", 176},
    {"backlight_heading", 175},
    {"data_source_label", 55},
    {"bios_version_label", 45},
    {"bios_date_label", 46},
    {"manufacturer_label", 42},
    {"product_name_label", 44},
    {"mtm_label", 43},
    {"machine_profile_label", 54},
    {"balanced_mode_label", 119},
    {"eco_mode_label", 118},
    {"performance_mode_label", 120},
    {"usage_mode_heading", 117},
    {"charging_label", 67},
    {"on_battery_label", 68},
    {"supervision_title", 23},
    {"curves_note", 31},
    {"battery_source_value", 71},
    {"supervision_subtitle", 22},
    {"not_available_label", 82},
    {"notice_understood_label", 4},
    {"notice_body", 3},
    {"notice_continue_label", 5},
    {"notice_title", 2},
    {"average_load_label", 104},
    {"busiest_core_label", 105},
    {"per_core_heading", 107},
    {"details_heading", 109},
    {"logical_cores_label", 106},
    {"per_core_unavailable_note", 108},
    {"battery_power_source_label", 112},
    {"cpu_power_source_label", 111},
    {"power_draw_heading", 110},
    {"performance_subtitle", 24},
    {"read_only_keyboard_badge", 28},
    {"overlay_option_label", 147},
    {"corner_bottom_label", 151},
    {"horizontal_label", 149},
    {"corner_left_label", 152},
    {"overlay_option_note", 154},
    {"corner_right_label", 153},
    {"corner_top_label", 150},
    {"vertical_label", 148},
    {"settings_subtitle", 26},
    {"soon_badge", 6},
    {"system_subtitle", 20},
    {"system_title", 19},
}};

inline constexpr std::array<TextEntry, 7> overlay_texts{{
    {"overlay_title", 155},
    {"overlay_fps_label", 156},
    {"overlay_cpu_label", 157},
    {"overlay_memory_label", 158},
    {"overlay_gpu_label", 159},
    {"overlay_temperature_label", 160},
    {"overlay_power_label", 161},
}};

} // namespace velarin::ui
