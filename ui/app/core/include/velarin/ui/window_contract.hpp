// What the program's logic may read and write on its three windows: the main window, the overlay
// window and the notification-area icon. One table per window lists every public property with
// its type and every callback with its parameter types; typed keys generated from the same lists
// are the only way to name a property or callback in code, so a misspelt name or a value of the
// wrong type does not compile. The shell checks each table against the window it loads (and a
// test does the same), so the table and the window's declarations cannot drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velarin/ui/text_entries.hpp"

namespace velarin::ui {

// Types of window properties and callback parameters.
enum class ValueType : std::uint8_t {
    Bool,
    Int,   // 32-bit signed
    Real,  // double
    Text,  // UTF-8 here, a string in the window
    // One record (a map of its fields) and the list models, whose rows are the window's records.
    StatCardRecord,
    NavEntries,
    PageSections,
    DetailRows,
    StatCards,
    GaugeRows,
    CoreLoads,
};

std::string_view value_type_name(ValueType type);

// Who writes a property: the program's logic (`Shell`), or the window itself for its pages
// (`Frame`, never written from outside).
enum class Access : std::uint8_t { Shell, Frame };

struct PropertySpec {
    std::string_view name;
    ValueType type;
    Access access = Access::Shell;
};

struct CallbackSpec {
    std::string_view name;
    std::span<const ValueType> parameters;
};

// The windows, as tags of the keys.
struct MainWindowSurface {};
struct OverlaySurface {};
struct TraySurface {};

// A property of window `Surface` holding a `T` (bool, std::int32_t, double or std::string).
template <class Surface, class T>
struct Property {
    std::string_view name;
};

// A model or record property: its rows are written through the window's own model types.
template <class Surface, ValueType Kind>
struct ModelProperty {
    std::string_view name;
};

// A callback of window `Surface` with parameters `Args`.
template <class Surface, class... Args>
struct Callback {
    std::string_view name;
};

template <class T>
constexpr ValueType value_type_of();
template <>
constexpr ValueType value_type_of<bool>() {
    return ValueType::Bool;
}
template <>
constexpr ValueType value_type_of<std::int32_t>() {
    return ValueType::Int;
}
template <>
constexpr ValueType value_type_of<double>() {
    return ValueType::Real;
}
template <>
constexpr ValueType value_type_of<std::string>() {
    return ValueType::Text;
}

template <class... Args>
inline constexpr std::array<ValueType, sizeof...(Args)> kCallbackParameters{value_type_of<Args>()...};

// --- The main window (MainWindowSurface.qml) -----------------------------------------------------
// VALUE(C++ type, name), MODEL(ValueType, name), FRAME(C++ type, name), CALLBACK(name, types...).
#define VELARIN_MAIN_WINDOW_PROPERTIES(VALUE, MODEL, FRAME)       \
    /* identity and System page */                                \
    VALUE(std::string, model_name)                                \
    VALUE(std::string, model_name_source)                         \
    VALUE(std::string, manufacturer)                              \
    VALUE(std::string, mtm)                                       \
    VALUE(std::string, bios_version)                              \
    VALUE(std::string, bios_date)                                 \
    VALUE(std::string, manufacturer_source)                       \
    VALUE(std::string, mtm_source)                                \
    VALUE(std::string, bios_version_source)                       \
    VALUE(std::string, bios_date_source)                          \
    VALUE(std::string, machine_profile)                           \
    VALUE(std::string, data_source)                               \
    VALUE(std::string, backend_text)                              \
    MODEL(DetailRows, hardware_rows)                              \
    VALUE(std::string, export_profile_label)                      \
    VALUE(std::string, export_profile_status)                     \
    VALUE(std::string, health_report_label)                       \
    VALUE(std::string, health_report_status)                      \
    /* machine health */                                          \
    VALUE(std::string, health_title)                              \
    VALUE(std::int32_t, health_level)                             \
    VALUE(std::string, health_summary)                            \
    MODEL(DetailRows, health_rows)                                \
    /* navigation */                                              \
    VALUE(std::int32_t, page_index)                               \
    VALUE(bool, start_hidden)                                     \
    MODEL(NavEntries, nav_items)                                  \
    MODEL(PageSections, source_rows)                              \
    /* monitoring */                                              \
    MODEL(StatCards, monitor_cards)                               \
    VALUE(std::string, alerts_title)                              \
    MODEL(GaugeRows, alert_rows)                                  \
    VALUE(std::string, average_load_text)                         \
    VALUE(std::int32_t, logical_core_count)                       \
    VALUE(std::string, busiest_core_text)                         \
    MODEL(CoreLoads, core_loads)                                  \
    VALUE(std::string, cpu_power_text)                            \
    VALUE(std::string, cpu_power_source)                          \
    VALUE(std::int32_t, usage_mode)                               \
    VALUE(std::string, plan_status)                               \
    /* battery */                                                 \
    VALUE(bool, battery_present)                                  \
    VALUE(bool, battery_charging)                                 \
    VALUE(double, battery_percent)                                \
    VALUE(std::string, battery_percent_text)                      \
    VALUE(std::string, battery_power_text)                        \
    VALUE(std::string, battery_time_text)                         \
    VALUE(std::string, battery_power_note)                        \
    MODEL(StatCardRecord, power_card)                             \
    /* Thermal page */                                            \
    MODEL(StatCards, thermal_cards)                               \
    VALUE(std::string, thermal_status)                            \
    VALUE(std::string, thermal_history_note)                      \
    VALUE(std::string, export_csv_label)                          \
    VALUE(std::string, thermal_reset_label)                       \
    VALUE(std::string, throttling_title)                          \
    VALUE(std::string, throttling_headline)                       \
    VALUE(std::string, throttling_measurements)                   \
    VALUE(std::string, throttling_cause)                          \
    VALUE(std::string, throttling_explanation)                    \
    VALUE(std::int32_t, throttling_level)                         \
    /* keyboard backlight */                                      \
    VALUE(bool, backlight_available)                              \
    VALUE(bool, backlight_known)                                  \
    VALUE(std::int32_t, backlight_level)                          \
    VALUE(std::int32_t, backlight_max_level)                      \
    VALUE(std::string, backlight_source)                          \
    VALUE(std::string, backlight_level_text)                      \
    VALUE(std::string, backlight_button_text)                     \
    VALUE(std::string, backlight_note)                            \
    /* Diagnostics page and undervolt panel */                    \
    VALUE(bool, read_only)                                        \
    VALUE(std::string, read_only_note)                            \
    VALUE(std::string, compatibility_title)                       \
    VALUE(std::string, compatibility_note)                        \
    VALUE(std::string, compatibility_status)                      \
    MODEL(GaugeRows, compatibility_rows)                          \
    VALUE(std::string, copy_diagnostics_label)                    \
    VALUE(std::string, copy_diagnostics_status)                   \
    VALUE(std::string, reset_everything_label)                    \
    VALUE(std::string, reset_everything_status)                   \
    VALUE(std::string, journal_note)                              \
    VALUE(std::string, undervolt_title)                           \
    VALUE(std::string, undervolt_section_title)                   \
    VALUE(std::string, undervolt_note)                            \
    VALUE(bool, undervolt_available)                              \
    VALUE(bool, undervolt_confirming)                             \
    VALUE(std::int32_t, undervolt_offset_mv)                      \
    VALUE(std::string, undervolt_status)                          \
    VALUE(std::string, undervolt_warning)                         \
    VALUE(std::string, undervolt_minus_label)                     \
    VALUE(std::string, undervolt_plus_label)                      \
    VALUE(std::string, undervolt_apply_label)                     \
    VALUE(std::string, undervolt_confirm_label)                   \
    VALUE(std::string, undervolt_cancel_label)                    \
    /* Settings and preferences */                                \
    VALUE(bool, run_in_background)                                \
    VALUE(bool, start_with_windows)                               \
    VALUE(bool, auto_quiet)                                       \
    VALUE(bool, overlay_enabled)                                  \
    VALUE(bool, overlay_top)                                      \
    VALUE(bool, overlay_left)                                     \
    VALUE(std::string, settings_title)                            \
    VALUE(std::string, run_in_background_label)                   \
    VALUE(std::string, start_with_windows_label)                  \
    VALUE(std::string, auto_quiet_label)                          \
    VALUE(std::string, appearance_label)                          \
    VALUE(std::string, light_label)                               \
    VALUE(std::string, dark_label)                                \
    VALUE(std::string, background_note)                           \
    VALUE(std::string, hide_now_label)                            \
    /* first-run notice */                                        \
    VALUE(bool, notice_acknowledged)                              \
    /* the page area, which the window publishes for its pages */ \
    FRAME(double, content_width)                                  \
    FRAME(double, content_height)

#define VELARIN_MAIN_WINDOW_CALLBACKS(CALLBACK)  \
    CALLBACK(acknowledge_notice)                 \
    CALLBACK(dark_mode_changed, bool)            \
    CALLBACK(auto_quiet_changed, bool)           \
    CALLBACK(copy_diagnostics)                   \
    CALLBACK(save_health_report)                 \
    CALLBACK(refresh_devices)                    \
    CALLBACK(keyboard_backlight_step)            \
    CALLBACK(apply_usage_mode, std::int32_t)     \
    CALLBACK(overlay_changed, bool)              \
    CALLBACK(overlay_corner_changed, bool, bool) \
    CALLBACK(page_selected, std::int32_t)        \
    CALLBACK(export_profile)                     \
    CALLBACK(reset_everything)                   \
    CALLBACK(run_in_background_changed, bool)    \
    CALLBACK(hide_now)                           \
    CALLBACK(start_with_windows_changed, bool)   \
    CALLBACK(export_thermal_csv)                 \
    CALLBACK(reset_thermal_history)              \
    CALLBACK(title_bar_dragged, double, double)  \
    CALLBACK(title_bar_pressed)                  \
    CALLBACK(request_undervolt)                  \
    CALLBACK(cancel_undervolt)                   \
    CALLBACK(confirm_undervolt)                  \
    CALLBACK(undervolt_step, std::int32_t)       \
    CALLBACK(core_rows_in_view, std::int32_t, std::int32_t)

// --- The overlay window (OverlayWindow.qml) --------------------------------------------------------
#define VELARIN_OVERLAY_PROPERTIES(VALUE) \
    VALUE(std::string, fps_text)          \
    VALUE(std::string, cpu_text)          \
    VALUE(std::string, memory_text)       \
    VALUE(std::string, gpu_text)          \
    VALUE(std::string, temperature_text)  \
    VALUE(std::string, power_text)

// --- The notification-area icon (TrayIcon) ---------------------------------------------------------
#define VELARIN_TRAY_PROPERTIES(VALUE)              \
    VALUE(bool, tray_visible)                       \
    VALUE(std::string, tray_text)                   \
    VALUE(std::string, balanced_entry_text)         \
    VALUE(std::string, high_performance_entry_text) \
    VALUE(std::string, power_saver_entry_text)

#define VELARIN_TRAY_CALLBACKS(CALLBACK)        \
    CALLBACK(apply_power_profile, std::int32_t) \
    CALLBACK(show_main_window)                  \
    CALLBACK(quit)

#define VELARIN_NO_PROPERTY(type, name)

namespace main_window {
#define VELARIN_VALUE_KEY(type, name) inline constexpr Property<MainWindowSurface, type> name{#name};
#define VELARIN_MODEL_KEY(kind, name) inline constexpr ModelProperty<MainWindowSurface, ValueType::kind> name{#name};
#define VELARIN_CALLBACK_KEY(name, ...) \
    inline constexpr Callback<MainWindowSurface __VA_OPT__(, ) __VA_ARGS__> name{#name};
VELARIN_MAIN_WINDOW_PROPERTIES(VELARIN_VALUE_KEY, VELARIN_MODEL_KEY, VELARIN_NO_PROPERTY)
VELARIN_MAIN_WINDOW_CALLBACKS(VELARIN_CALLBACK_KEY)
#undef VELARIN_CALLBACK_KEY
#undef VELARIN_MODEL_KEY
#undef VELARIN_VALUE_KEY
}  // namespace main_window

namespace overlay_window {
#define VELARIN_VALUE_KEY(type, name) inline constexpr Property<OverlaySurface, type> name{#name};
VELARIN_OVERLAY_PROPERTIES(VELARIN_VALUE_KEY)
#undef VELARIN_VALUE_KEY
}  // namespace overlay_window

namespace tray_icon {
#define VELARIN_VALUE_KEY(type, name) inline constexpr Property<TraySurface, type> name{#name};
#define VELARIN_CALLBACK_KEY(name, ...) inline constexpr Callback<TraySurface __VA_OPT__(, ) __VA_ARGS__> name{#name};
VELARIN_TRAY_PROPERTIES(VELARIN_VALUE_KEY)
VELARIN_TRAY_CALLBACKS(VELARIN_CALLBACK_KEY)
#undef VELARIN_CALLBACK_KEY
#undef VELARIN_VALUE_KEY
}  // namespace tray_icon

// The tables, in declaration order.
std::span<const PropertySpec> main_window_properties();
std::span<const CallbackSpec> main_window_callbacks();
std::span<const PropertySpec> overlay_window_properties();
std::span<const PropertySpec> tray_icon_properties();
std::span<const CallbackSpec> tray_icon_callbacks();

// The table of a window, by its tag.
template <class Surface>
std::span<const PropertySpec> properties_of();
template <>
inline std::span<const PropertySpec> properties_of<MainWindowSurface>() {
    return main_window_properties();
}
template <>
inline std::span<const PropertySpec> properties_of<OverlaySurface>() {
    return overlay_window_properties();
}
template <>
inline std::span<const PropertySpec> properties_of<TraySurface>() {
    return tray_icon_properties();
}

template <class Surface>
std::span<const CallbackSpec> callbacks_of();
template <>
inline std::span<const CallbackSpec> callbacks_of<MainWindowSurface>() {
    return main_window_callbacks();
}
template <>
inline std::span<const CallbackSpec> callbacks_of<OverlaySurface>() {
    return {};
}
template <>
inline std::span<const CallbackSpec> callbacks_of<TraySurface>() {
    return tray_icon_callbacks();
}

// --- The main window's Backlight global (Backlight.qml) ------------------------------------------
// The keyboard drawing of the Devices page reads it; lit and at_max follow by binding.
struct BacklightSurface {};

#define VELARIN_BACKLIGHT_PROPERTIES(VALUE) \
    VALUE(bool, available)                  \
    VALUE(bool, known)                      \
    VALUE(std::int32_t, level)              \
    VALUE(std::int32_t, max_level)

namespace backlight_global {
#define VELARIN_VALUE_KEY(type, name) inline constexpr Property<BacklightSurface, type> name{#name};
VELARIN_BACKLIGHT_PROPERTIES(VELARIN_VALUE_KEY)
#undef VELARIN_VALUE_KEY
}  // namespace backlight_global

std::span<const PropertySpec> backlight_global_properties();
template <>
inline std::span<const PropertySpec> properties_of<BacklightSurface>() {
    return backlight_global_properties();
}
template <>
inline std::span<const CallbackSpec> callbacks_of<BacklightSurface>() {
    return {};
}

// --- Each window's Theme global (Theme.qml) -------------------------------------------------------
// The colours, sizes and families follow `dark` by binding; `dark` is the one the program writes.
struct ThemeSurface {};

#define VELARIN_THEME_PROPERTIES(VALUE) VALUE(bool, dark)

namespace theme_global {
#define VELARIN_VALUE_KEY(type, name) inline constexpr Property<ThemeSurface, type> name{#name};
VELARIN_THEME_PROPERTIES(VELARIN_VALUE_KEY)
#undef VELARIN_VALUE_KEY
}  // namespace theme_global

std::span<const PropertySpec> theme_global_properties();
template <>
inline std::span<const PropertySpec> properties_of<ThemeSurface>() {
    return theme_global_properties();
}
template <>
inline std::span<const CallbackSpec> callbacks_of<ThemeSurface>() {
    return {};
}

// --- Each window's Texts global (texts_global.hpp in the components) -----------------------
// The fixed texts, filled once at start from the language table; the overlay's copy receives only
// the overlay's labels.
struct TextsSurface {};

// Its properties are the labels of the text entries (text_entries.hpp), all texts.
#define VELARIN_NOT_A_LABEL(entry, number)
namespace texts_global {
#define VELARIN_LABEL_KEY(entry, number, name) inline constexpr Property<TextsSurface, std::string> name{#name};
VELARIN_TEXT_ENTRIES(VELARIN_NOT_A_LABEL, VELARIN_LABEL_KEY, VELARIN_LABEL_KEY)
#undef VELARIN_LABEL_KEY
}  // namespace texts_global

std::span<const PropertySpec> texts_global_properties();
template <>
inline std::span<const PropertySpec> properties_of<TextsSurface>() {
    return texts_global_properties();
}
template <>
inline std::span<const CallbackSpec> callbacks_of<TextsSurface>() {
    return {};
}

// The entry named `name`, or null.
const PropertySpec* find_property(std::span<const PropertySpec> table, std::string_view name);

// The key of the main window's text property `name` (for the label texts that the language
// tables fill by name), or nothing when the window has no such text property.
std::optional<Property<MainWindowSurface, std::string>> main_window_text_key(std::string_view name);
// The same for the Texts global, whose properties are all texts.
std::optional<Property<TextsSurface, std::string>> texts_global_key(std::string_view name);

}  // namespace velarin::ui
