pragma Singleton
import QtQml

// The fixed texts of one window, filled once at start from the chosen language table and
// never switched. Every property is empty until the shell writes it; the overlay's copy only
// receives the seven overlay_* labels and the notification-area icon's copy stays empty.
// The number after each property is its entry in the language table (see text_entries.hpp);
// version_label is entry 57 followed by a space and the program's version.
//
// Like Theme and Backlight this is a singleton, and each window has its own engine, so every
// window has its own copy (see Theme.qml).
QtObject {
    property string about_disclaimer: "" // 58
    property string about_profiles_note: "" // 60
    property string read_only_scope_note: "" // 59
    property string about_subtitle: "" // 27
    property string about_title: "" // 56
    property string version_label: "" // 57
    property string product_name: "" // 0
    property string charge_level_label: "" // 126
    property string battery_health_heading: "" // 30
    property string battery_power_explanation: "" // 129
    property string battery_power_heading: "" // 124
    property string instant_power_label: "" // 125
    property string estimated_runtime_label: "" // 127
    property string source_label: "" // 128
    property string battery_subtitle: "" // 25
    property string read_only_values_subtitle: "" // 21
    property string pnp_devices_heading: "" // 174
    property string devices_subtitle: "" // 173
    property string diagnostics_values_note: "" // 33
    property string diagnostics_subtitle: "" // 32
    property string energy_heading: "" // 29
    property string unofficial_tagline: "" // 1
    property string hardware_heading: "" // 36
    property string backlight_support_note: "" // 196
    property string refresh_label: "" // 188
    property string interface_label: "" // 189
    property string backlight_subtitle: "" // 176
    property string backlight_heading: "" // 175
    property string data_source_label: "" // 55
    property string bios_version_label: "" // 45
    property string bios_date_label: "" // 46
    property string manufacturer_label: "" // 42
    property string product_name_label: "" // 44
    property string mtm_label: "" // 43
    property string machine_profile_label: "" // 54
    property string balanced_mode_label: "" // 119
    property string eco_mode_label: "" // 118
    property string performance_mode_label: "" // 120
    property string usage_mode_heading: "" // 117
    property string charging_label: "" // 67
    property string on_battery_label: "" // 68
    property string supervision_title: "" // 23
    property string curves_note: "" // 31
    property string battery_source_value: "" // 71
    property string supervision_subtitle: "" // 22
    property string not_available_label: "" // 82
    property string notice_understood_label: "" // 4
    property string notice_body: "" // 3
    property string notice_continue_label: "" // 5
    property string notice_title: "" // 2
    property string overlay_cpu_label: "" // 157
    property string overlay_fps_label: "" // 156
    property string overlay_gpu_label: "" // 159
    property string overlay_power_label: "" // 161
    property string overlay_memory_label: "" // 158
    property string overlay_temperature_label: "" // 160
    property string overlay_title: "" // 155
    property string average_load_label: "" // 104
    property string busiest_core_label: "" // 105
    property string per_core_heading: "" // 107
    property string details_heading: "" // 109
    property string logical_cores_label: "" // 106
    property string per_core_unavailable_note: "" // 108
    property string battery_power_source_label: "" // 112
    property string cpu_power_source_label: "" // 111
    property string power_draw_heading: "" // 110
    property string performance_subtitle: "" // 24
    property string read_only_keyboard_badge: "" // 28
    property string overlay_option_label: "" // 147
    property string corner_bottom_label: "" // 151
    property string horizontal_label: "" // 149
    property string corner_left_label: "" // 152
    property string overlay_option_note: "" // 154
    property string corner_right_label: "" // 153
    property string corner_top_label: "" // 150
    property string vertical_label: "" // 148
    property string settings_subtitle: "" // 26
    property string soon_badge: "" // 6
    property string system_subtitle: "" // 20
    property string system_title: "" // 19
}
