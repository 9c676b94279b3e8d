import QtQuick
import QtQuick.Window
import Velarin.Components

// The public surface of the main window: every property, model and callback that the shell and
// the pages share, without the window's content. MainWindow is this surface with its frame and
// pages; the pages take the window as a MainWindowSurface (their `main_window`), so they see the
// window typed without depending on the document that creates them.
//
// The shell fills the properties and models below and connects to the signals (the window's
// callbacks); the pages, the navigation entries, the title bar and the notice read the
// properties and raise the signals. Apart from the navigation entries (page_index), the Settings
// page's four switches (two-way) and its overlay position choices (overlay_top, overlay_left), no
// child writes a public property. The shell reaches all of them through one table of names and
// types (window_contract.hpp in the desktop core), checked against this file when the window is
// created; their declarations, between the two contract lines, are written from that table by
// velarin-ui-surface-qml --fix (the test ui-surface-qml fails while they differ): a property or
// callback is added there, not here.
//
// Models are C++ list models (record_model.hpp) whose roles are the record fields.
Window {
    id: root
    // <contract> Made from window_contract.hpp by velarin-ui-surface-qml --fix.
    property string model_name: ""
    property string model_name_source: ""
    property string manufacturer: ""
    property string mtm: ""
    property string bios_version: ""
    property string bios_date: ""
    property string manufacturer_source: ""
    property string mtm_source: ""
    property string bios_version_source: ""
    property string bios_date_source: ""
    property string machine_profile: ""
    property string data_source: ""
    property string backend_text: ""
    property DetailRowModel hardware_rows: DetailRowModel {}
    property string export_profile_label: ""
    property string export_profile_status: ""
    property string health_report_label: ""
    property string health_report_status: ""
    property string health_title: ""
    property int health_level: HealthLevel.NotEvaluable
    property string health_summary: ""
    property DetailRowModel health_rows: DetailRowModel {}
    property int page_index: Pages.System
    property bool start_hidden: false
    property NavEntryModel nav_items: NavEntryModel {}
    property PageSectionModel source_rows: PageSectionModel {}
    property StatCardModel monitor_cards: StatCardModel {}
    property string alerts_title: ""
    property GaugeRowModel alert_rows: GaugeRowModel {}
    property string average_load_text: ""
    property int logical_core_count: 0
    property string busiest_core_text: ""
    property CoreLoadModel core_loads: CoreLoadModel {}
    property string cpu_power_text: ""
    property string cpu_power_source: ""
    property int usage_mode: UsageMode.Other
    property string plan_status: ""
    property bool battery_present: false
    property bool battery_charging: false
    property real battery_percent: 0
    property string battery_percent_text: ""
    property string battery_power_text: ""
    property string battery_time_text: ""
    property string battery_power_note: ""
    property var power_card: ({ line_path: "", subtitle: "", footnote: "", full_footnote: "", area_path: "", kind: "", title: "", scale_top: "", scale_bottom: "", value: "", reading: 0 })
    property StatCardModel thermal_cards: StatCardModel {}
    property string thermal_status: ""
    property string thermal_history_note: ""
    property string export_csv_label: ""
    property string thermal_reset_label: ""
    property string throttling_title: ""
    property string throttling_headline: ""
    property string throttling_measurements: ""
    property string throttling_cause: ""
    property string throttling_explanation: ""
    property int throttling_level: HealthLevel.NotEvaluable
    property bool backlight_available: false
    property bool backlight_known: false
    property int backlight_level: 0
    property int backlight_max_level: 2
    property string backlight_source: ""
    property string backlight_level_text: ""
    property string backlight_button_text: ""
    property string backlight_note: ""
    property bool read_only: false
    property string read_only_note: ""
    property string compatibility_title: ""
    property string compatibility_note: ""
    property string compatibility_status: ""
    property GaugeRowModel compatibility_rows: GaugeRowModel {}
    property string copy_diagnostics_label: ""
    property string copy_diagnostics_status: ""
    property string reset_everything_label: ""
    property string reset_everything_status: ""
    property string journal_note: ""
    property string undervolt_title: ""
    property string undervolt_section_title: ""
    property string undervolt_note: ""
    property bool undervolt_available: false
    property bool undervolt_confirming: false
    property int undervolt_offset_mv: 0
    property string undervolt_status: ""
    property string undervolt_warning: ""
    property string undervolt_minus_label: ""
    property string undervolt_plus_label: ""
    property string undervolt_apply_label: ""
    property string undervolt_confirm_label: ""
    property string undervolt_cancel_label: ""
    property bool run_in_background: false
    property bool start_with_windows: false
    property bool auto_quiet: false
    property bool overlay_enabled: false
    property bool overlay_top: true
    property bool overlay_left: false
    property string settings_title: ""
    property string run_in_background_label: ""
    property string start_with_windows_label: ""
    property string auto_quiet_label: ""
    property string appearance_label: ""
    property string light_label: ""
    property string dark_label: ""
    property string background_note: ""
    property string hide_now_label: ""
    property bool notice_acknowledged: false
    property real content_width: 0
    property real content_height: 0
    signal acknowledge_notice()
    signal dark_mode_changed(bool dark)
    signal auto_quiet_changed(bool on)
    signal copy_diagnostics()
    signal save_health_report()
    signal refresh_devices()
    signal keyboard_backlight_step()
    signal apply_usage_mode(int mode)
    signal overlay_changed(bool on)
    signal overlay_corner_changed(bool top, bool left)
    signal page_selected(int index)
    signal export_profile()
    signal reset_everything()
    signal run_in_background_changed(bool on)
    signal hide_now()
    signal start_with_windows_changed(bool on)
    signal export_thermal_csv()
    signal reset_thermal_history()
    signal title_bar_dragged(real dx, real dy)
    signal title_bar_pressed()
    signal request_undervolt()
    signal cancel_undervolt()
    signal confirm_undervolt()
    signal undervolt_step(int delta_mv)
    signal core_rows_in_view(int first, int count)
    // </contract>

    // --- What the pages and the title bar read of the frame (content_width and content_height, the
    // page area, are bound by MainWindow) -----------------------------------------------------
    readonly property bool current_page_valid: nav_items !== null && page_index >= 0 && page_index < nav_items.count
    readonly property var current_page: current_page_valid ? nav_items.records[page_index] : null
    readonly property string current_page_icon: current_page ? current_page.icon : ""
    readonly property string current_page_title: current_page ? current_page.label : ""
    readonly property bool maximized: visibility === Window.Maximized

    // The label of navigation entry `index` (the Supervision page's title is entry 2's), or the
    // empty text while there is no such entry. Bindings that call it follow `nav_items`.
    function nav_label(index) {
        const entries = nav_items ? nav_items.records : [];
        return index >= 0 && index < entries.length ? entries[index].label : "";
    }
}
