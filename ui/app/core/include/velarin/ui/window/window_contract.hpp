// What the program's logic may read and write on its windows: the main window, the overlay window,
// the notification-area icon and the globals of each window (Backlight, Theme, Texts). One list
// per window names every public property with its type and every callback with its parameter
// types; typed keys made from the same lists (window_keys.hpp) are the only way to name a
// property or callback in code, so a misspelt name or a value of the wrong type does not compile.
// The QML side comes from the same lists: the main window's, the overlay's and the Backlight and
// Theme globals' property blocks are written by velarin-ui-surface-qml (the test ui-surface-qml
// checks them), and the Texts global is a C++ type made from the text entries. The shell checks
// each table against the window it loads (and a test does the same), so the table and the
// window's declarations cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/ui/texts/component_texts.hpp"
#include "velarin/ui/texts/text_entries.hpp"
#include "velarin/ui/window/window_keys.hpp"

namespace velarin::ui {

// --- The main window (MainWindowSurface.qml) -----------------------------------------------------
// The list forms: window_keys.hpp. An initial value is written as the window's QML writes it.
#define VELARIN_MAIN_WINDOW_PROPERTIES(VALUE, MODEL, FRAME, LABEL)                    \
    /* identity and System page */                                                    \
    VALUE(std::string, model_name)                                                    \
    VALUE(std::string, model_name_source)                                             \
    VALUE(std::string, manufacturer)                                                  \
    VALUE(std::string, mtm)                                                           \
    VALUE(std::string, bios_version)                                                  \
    VALUE(std::string, bios_date)                                                     \
    VALUE(std::string, manufacturer_source)                                           \
    VALUE(std::string, mtm_source)                                                    \
    VALUE(std::string, bios_version_source)                                           \
    VALUE(std::string, bios_date_source)                                              \
    VALUE(std::string, machine_profile)                                               \
    VALUE(std::string, data_source)                                                   \
    VALUE(std::string, backend_text)                                                  \
    MODEL(DetailRows, hardware_rows)                                                  \
    VALUE(std::string, export_profile_label)                                          \
    VALUE(std::string, export_profile_status)                                         \
    VALUE(std::string, health_report_label)                                           \
    VALUE(std::string, health_report_status)                                          \
    /* machine health */                                                              \
    VALUE(std::string, health_title)                                                  \
    VALUE(std::int32_t, health_level, HealthLevel.NotEvaluable)                       \
    VALUE(std::string, health_summary)                                                \
    MODEL(DetailRows, health_rows)                                                    \
    /* navigation */                                                                  \
    VALUE(std::int32_t, page_index, Pages.System)                                     \
    VALUE(bool, start_hidden)                                                         \
    MODEL(NavEntries, nav_items)                                                      \
    MODEL(PageSections, source_rows)                                                  \
    /* monitoring */                                                                  \
    MODEL(StatCards, monitor_cards)                                                   \
    VALUE(std::string, alerts_title)                                                  \
    MODEL(GaugeRows, alert_rows)                                                      \
    VALUE(std::string, average_load_text)                                             \
    VALUE(std::int32_t, logical_core_count)                                           \
    VALUE(std::string, busiest_core_text)                                             \
    MODEL(CoreLoads, core_loads)                                                      \
    VALUE(std::string, cpu_power_text)                                                \
    VALUE(std::string, cpu_power_source)                                              \
    VALUE(std::int32_t, usage_mode, UsageMode.Other)                                  \
    VALUE(std::string, plan_status)                                                   \
    /* battery */                                                                     \
    VALUE(bool, battery_present)                                                      \
    VALUE(bool, battery_charging)                                                     \
    VALUE(double, battery_percent)                                                    \
    VALUE(std::string, battery_percent_text)                                          \
    VALUE(std::string, battery_power_text)                                            \
    VALUE(std::string, battery_time_text)                                             \
    VALUE(std::string, battery_power_note)                                            \
    MODEL(StatCardRecord, power_card) /* the blank card until the first is written */ \
    /* Thermal page */                                                                \
    MODEL(StatCards, thermal_cards)                                                   \
    VALUE(std::string, thermal_status)                                                \
    VALUE(std::string, thermal_history_note)                                          \
    VALUE(std::string, export_csv_label)                                              \
    VALUE(std::string, thermal_reset_label)                                           \
    VALUE(std::string, throttling_title)                                              \
    VALUE(std::string, throttling_headline)                                           \
    VALUE(std::string, throttling_measurements)                                       \
    VALUE(std::string, throttling_cause)                                              \
    VALUE(std::string, throttling_explanation)                                        \
    VALUE(std::int32_t, throttling_level, HealthLevel.NotEvaluable)                   \
    /* keyboard backlight */                                                          \
    VALUE(bool, backlight_available)                                                  \
    VALUE(bool, backlight_known)                                                      \
    VALUE(std::int32_t, backlight_level)                                              \
    VALUE(std::int32_t, backlight_max_level, 2)                                       \
    VALUE(std::string, backlight_source)                                              \
    VALUE(std::string, backlight_level_text)                                          \
    VALUE(std::string, backlight_button_text)                                         \
    VALUE(std::string, backlight_note)                                                \
    /* Diagnostics page and undervolt panel */                                        \
    VALUE(bool, read_only)                                                            \
    VALUE(std::string, read_only_note)                                                \
    VALUE(std::string, compatibility_title)                                           \
    VALUE(std::string, compatibility_note)                                            \
    VALUE(std::string, compatibility_status)                                          \
    MODEL(GaugeRows, compatibility_rows)                                              \
    VALUE(std::string, copy_diagnostics_label)                                        \
    VALUE(std::string, copy_diagnostics_status)                                       \
    VALUE(std::string, reset_everything_label)                                        \
    VALUE(std::string, reset_everything_status)                                       \
    VALUE(std::string, journal_note)                                                  \
    VALUE(std::string, undervolt_title)                                               \
    VALUE(std::string, undervolt_section_title)                                       \
    VALUE(std::string, undervolt_note)                                                \
    VALUE(bool, undervolt_available) /* nothing sets it: the panel stays read-only */ \
    VALUE(bool, undervolt_confirming)                                                 \
    VALUE(std::int32_t, undervolt_offset_mv)                                          \
    VALUE(std::string, undervolt_status)                                              \
    VALUE(std::string, undervolt_warning)                                             \
    VALUE(std::string, undervolt_minus_label)                                         \
    VALUE(std::string, undervolt_plus_label)                                          \
    VALUE(std::string, undervolt_apply_label)                                         \
    VALUE(std::string, undervolt_confirm_label)                                       \
    VALUE(std::string, undervolt_cancel_label)                                        \
    /* Settings and preferences */                                                    \
    VALUE(bool, run_in_background)                                                    \
    VALUE(bool, start_with_windows)                                                   \
    VALUE(bool, auto_quiet)                                                           \
    VALUE(bool, overlay_enabled)                                                      \
    VALUE(bool, overlay_top, true)                                                    \
    VALUE(bool, overlay_left)                                                         \
    VALUE(std::string, settings_title)                                                \
    VALUE(std::string, run_in_background_label)                                       \
    VALUE(std::string, start_with_windows_label)                                      \
    VALUE(std::string, auto_quiet_label)                                              \
    VALUE(std::string, appearance_label)                                              \
    VALUE(std::string, light_label)                                                   \
    VALUE(std::string, dark_label)                                                    \
    VALUE(std::string, background_note)                                               \
    VALUE(std::string, hide_now_label)                                                \
    /* first-run notice */                                                            \
    VALUE(bool, notice_acknowledged)                                                  \
    /* the page area, which the window publishes for its pages */                     \
    FRAME(double, content_width)                                                      \
    FRAME(double, content_height)

#define VELARIN_MAIN_WINDOW_CALLBACKS(CALLBACK)                                         \
    CALLBACK(acknowledge_notice, ())                                                    \
    CALLBACK(dark_mode_changed, (dark), bool)                                           \
    CALLBACK(auto_quiet_changed, (on), bool)                                            \
    CALLBACK(copy_diagnostics, ())                                                      \
    CALLBACK(save_health_report, ())                                                    \
    CALLBACK(refresh_devices, ())                                                       \
    CALLBACK(keyboard_backlight_step, ())                                               \
    CALLBACK(apply_usage_mode, (mode), std::int32_t) /* a UsageMode */                  \
    CALLBACK(overlay_changed, (on), bool)                                               \
    CALLBACK(overlay_corner_changed, (top, left), bool, bool)                           \
    CALLBACK(page_selected, (index), std::int32_t) /* a page index */                   \
    CALLBACK(export_profile, ())                                                        \
    CALLBACK(reset_everything, ())                                                      \
    CALLBACK(run_in_background_changed, (on), bool)                                     \
    CALLBACK(hide_now, ())                                                              \
    CALLBACK(start_with_windows_changed, (on), bool)                                    \
    CALLBACK(export_thermal_csv, ())                                                    \
    CALLBACK(reset_thermal_history, ())                                                 \
    CALLBACK(title_bar_dragged, (dx, dy), double, double)                               \
    CALLBACK(title_bar_pressed, ())                                                     \
    CALLBACK(request_undervolt, ())                                                     \
    CALLBACK(cancel_undervolt, ())                                                      \
    CALLBACK(confirm_undervolt, ())                                                     \
    CALLBACK(undervolt_step, (delta_mv), std::int32_t) /* the step in mV, -10 or +10 */ \
    CALLBACK(core_rows_in_view, (first, count), std::int32_t, std::int32_t)

// --- The overlay window (OverlayWindow.qml) --------------------------------------------------------
#define VELARIN_OVERLAY_PROPERTIES(VALUE, MODEL, FRAME, LABEL) \
    VALUE(std::string, fps_text, "—")                          \
    VALUE(std::string, cpu_text, "—")                          \
    VALUE(std::string, memory_text, "—")                       \
    VALUE(std::string, gpu_text, "—")                          \
    VALUE(std::string, temperature_text, "—")                  \
    VALUE(std::string, power_text, "—")

// --- The notification-area icon (TrayIcon) ---------------------------------------------------------
#define VELARIN_TRAY_PROPERTIES(VALUE, MODEL, FRAME, LABEL) \
    VALUE(bool, tray_visible)                               \
    VALUE(std::string, tray_text)                           \
    VALUE(std::string, balanced_entry_text)                 \
    VALUE(std::string, high_performance_entry_text)         \
    VALUE(std::string, power_saver_entry_text)

#define VELARIN_TRAY_CALLBACKS(CALLBACK)                                  \
    CALLBACK(apply_power_profile, (mode), std::int32_t) /* a UsageMode */ \
    CALLBACK(show_main_window, ())                                        \
    CALLBACK(quit, ())

// --- The main window's Backlight global (Backlight.qml) ------------------------------------------
// The keyboard drawing of the Devices page reads it; lit and at_max follow by binding.
#define VELARIN_BACKLIGHT_PROPERTIES(VALUE, MODEL, FRAME, LABEL) \
    VALUE(bool, available)                                       \
    VALUE(bool, known)                                           \
    VALUE(std::int32_t, level)                                   \
    VALUE(std::int32_t, max_level, 1)

// --- Each window's Theme global (Theme.qml) -------------------------------------------------------
// The colours, sizes and families follow `dark` by binding; `dark` is the one the program writes.
#define VELARIN_THEME_PROPERTIES(VALUE, MODEL, FRAME, LABEL) VALUE(bool, dark, true)

// --- Each window's Texts global (texts_global.hpp in the components) -----------------------------
// The fixed texts, filled once at start in the chosen language; the overlay's copy receives only
// the overlay's labels. Its properties are the labels of the text entries (text_entries.hpp), then
// the component texts (component_texts.hpp).
#define VELARIN_NOT_A_LABEL(entry, number)
#define VELARIN_COMPONENT_TEXT_LABEL(LABEL, property, english, french) LABEL(ComponentText, 0, property)
#define VELARIN_TEXTS_PROPERTIES(VALUE, MODEL, FRAME, LABEL) \
    VELARIN_TEXT_ENTRIES(VELARIN_NOT_A_LABEL, LABEL, LABEL) VELARIN_COMPONENT_TEXTS(VELARIN_COMPONENT_TEXT_LABEL, LABEL)

VELARIN_DECLARE_SURFACE(MainWindowSurface, main_window, VELARIN_MAIN_WINDOW_PROPERTIES, VELARIN_MAIN_WINDOW_CALLBACKS)
VELARIN_DECLARE_SURFACE(OverlaySurface, overlay_window, VELARIN_OVERLAY_PROPERTIES, VELARIN_NO_CALLBACKS)
VELARIN_DECLARE_SURFACE(TraySurface, tray_icon, VELARIN_TRAY_PROPERTIES, VELARIN_TRAY_CALLBACKS)
VELARIN_DECLARE_SURFACE(BacklightSurface, backlight_global, VELARIN_BACKLIGHT_PROPERTIES, VELARIN_NO_CALLBACKS)
VELARIN_DECLARE_SURFACE(ThemeSurface, theme_global, VELARIN_THEME_PROPERTIES, VELARIN_NO_CALLBACKS)
VELARIN_DECLARE_SURFACE(TextsSurface, texts_global, VELARIN_TEXTS_PROPERTIES, VELARIN_NO_CALLBACKS)

// The key of the main window's text property `name` (for the label texts that the language
// tables fill by name), or nothing when the window has no such text property.
std::optional<Property<MainWindowSurface, std::string>> main_window_text_key(std::string_view name);
// The same for the Texts global, whose properties are all texts.
std::optional<Property<TextsSurface, std::string>> texts_global_key(std::string_view name);

}  // namespace velarin::ui
