import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Velarin.Components

// The desktop program's main window: a frameless window with its own title bar, the sidebar of
// navigation entries, the page area that holds the page of `page_index` (one page alive at a
// time), the status bar and, over everything while `notice_acknowledged` is false, the first-run
// notice.
//
// This file is the contract with the rest of the program. The shell fills the properties and
// models below and connects to the signals (the window's callbacks); the pages, the navigation
// entries, the title bar and the notice read the properties and raise the signals. Apart from the
// navigation entries (page_index), the Settings page's four switches (two-way) and its overlay
// position choices (overlay_top, overlay_left), no child writes a public property.
//
// Pages get the window through their `main_window` property and size themselves to the page area
// (`content_width` x `content_height`); models are C++ list models (record_model.hpp) whose roles
// are the record fields. The close request (title bar or system) goes through the close hook
// that the shell installs in C++ (main_window.hpp).
Window {
    id: root
    objectName: "main_window"

    // --- Identity and System page --------------------------------------------------------------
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

    // --- Machine health ------------------------------------------------------------------------
    property string health_title: ""
    property int health_level: 2 // 0 good, 1 needs attention, 2 not evaluable
    property string health_summary: ""
    property DetailRowModel health_rows: DetailRowModel {}

    // --- Navigation ----------------------------------------------------------------------------
    // 0 System, 1 BIOS, 2 Supervision, 3 Performance, 4 Thermal, 5 Battery, 6 Devices,
    // 7 Profiles, 8 Stability, 9 About, 10 Settings, 11 Diagnostics.
    property int page_index: 0
    property bool start_hidden: false
    property NavEntryModel nav_items: NavEntryModel {}
    property PageSectionModel source_rows: PageSectionModel {}

    // --- Monitoring ----------------------------------------------------------------------------
    property StatCardModel monitor_cards: StatCardModel {}
    property string alerts_title: ""
    property GaugeRowModel alert_rows: GaugeRowModel {}
    property string average_load_text: ""
    property int logical_core_count: 0
    property string busiest_core_text: ""
    property CoreLoadModel core_loads: CoreLoadModel {}
    property string cpu_power_text: ""
    property string cpu_power_source: ""
    property int usage_mode: -1 // 0 balanced, 1 high performance, 2 power saver, -1 any other plan
    property string plan_status: ""

    // --- Battery -------------------------------------------------------------------------------
    property bool battery_present: false
    property bool battery_charging: false
    property real battery_percent: 0.0
    property string battery_percent_text: ""
    property string battery_power_text: ""
    property string battery_time_text: ""
    property string battery_power_note: ""
    property var power_card: ({
            "line_path": "",
            "caption": "",
            "detail": "",
            "area_path": "",
            "kind": "",
            "title": "",
            "scale_top": "",
            "scale_bottom": "",
            "value": "",
            "reading": 0.0
        })

    // --- Thermal page --------------------------------------------------------------------------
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
    property int throttling_level: 2 // 0 none, 1 sustained slowdown, 2 not evaluable

    // --- Keyboard backlight (Devices page) -----------------------------------------------------
    property bool backlight_available: false
    property bool backlight_known: false
    property int backlight_level: 0
    property int backlight_max_level: 2
    property string backlight_source: ""
    property string backlight_level_text: ""
    property string backlight_button_text: ""
    property string backlight_note: ""

    // --- Diagnostics page and undervolt panel --------------------------------------------------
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
    property bool undervolt_available: false // nothing sets it: the panel stays read-only
    property bool undervolt_confirming: false
    property int undervolt_offset_mv: 0
    property string undervolt_status: ""
    property string undervolt_warning: ""
    property string undervolt_minus_label: ""
    property string undervolt_plus_label: ""
    property string undervolt_apply_label: ""
    property string undervolt_confirm_label: ""
    property string undervolt_cancel_label: ""

    // --- Settings and preferences --------------------------------------------------------------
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

    // --- Notice --------------------------------------------------------------------------------
    property bool notice_acknowledged: false

    // --- Callbacks, in slot order ------------------------------------------------------------
    signal acknowledge_notice()
    signal dark_mode_changed(bool dark)
    signal auto_quiet_changed(bool on)
    signal copy_diagnostics()
    signal save_health_report()
    signal refresh_devices()
    signal keyboard_backlight_step()
    signal apply_usage_mode(int plan)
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

    // --- What the pages and the title bar read of the frame ---------------------------------
    readonly property real content_width: page_area.width
    readonly property real content_height: page_area.height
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

    title: Texts.product_name
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Theme.window_background
    width: 1120
    height: 720
    minimumWidth: 860
    // 560 px, or more when the sidebar's fixed content (heading, every navigation entry and the
    // footer card) needs it, so that it is never cut off.
    minimumHeight: Math.max(560, title_bar.height + status_bar.height + sidebar.implicitHeight)

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: Theme.window_background
    }

    // Title bar, body row and status bar. While the notice is shown none of it takes the pointer
    // or the keyboard: the notice is modal.
    ColumnLayout {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        spacing: 0
        enabled: root.notice_acknowledged

        TitleBar {
            id: title_bar
            objectName: "title_bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            Layout.minimumHeight: 42
            Layout.maximumHeight: 42
            app_name: Texts.product_name
            app_subtitle: "SANTÉ MATÉRIELLE"
            page_icon: root.current_page_icon
            page_title: root.current_page_title
            health_level: root.health_level
            health_summary: root.health_summary
            maximized: root.maximized
            onMinimize_clicked: root.showMinimized()
            onMaximize_clicked: root.maximized ? root.showNormal() : root.showMaximized()
            onClose_clicked: root.close()
            onDrag_pressed: root.title_bar_pressed()
            onDrag_moved: (dx, dy) => root.title_bar_dragged(dx, dy)
        }

        Item {
            id: body
            objectName: "body"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Sidebar {
                id: sidebar
                objectName: "sidebar"
                x: 0
                width: 236
                height: body.height
                main_window: root
            }

            Item {
                id: page_area
                objectName: "page_area"
                x: 236
                width: Math.max(0, body.width - 236)
                height: body.height

                Loader {
                    objectName: "system_page_place"
                    anchors.fill: parent
                    active: root.page_index === 0
                    sourceComponent: Component { SystemPage { main_window: root } }
                }
                Loader {
                    objectName: "supervision_page_place"
                    anchors.fill: parent
                    active: root.page_index === 2
                    sourceComponent: Component { SupervisionPage { main_window: root } }
                }
                Loader {
                    objectName: "performance_page_place"
                    anchors.fill: parent
                    active: root.page_index === 3
                    sourceComponent: Component { PerformancePage { main_window: root } }
                }
                Loader {
                    objectName: "battery_page_place"
                    anchors.fill: parent
                    active: root.page_index === 5
                    sourceComponent: Component { BatteryPage { main_window: root } }
                }
                Loader {
                    objectName: "devices_page_place"
                    anchors.fill: parent
                    active: root.page_index === 6
                    sourceComponent: Component { DevicesPage { main_window: root } }
                }
                Loader {
                    objectName: "thermal_page_place"
                    anchors.fill: parent
                    active: root.page_index === 4
                    sourceComponent: Component { ThermalPage { main_window: root } }
                }
                // BIOS, Profiles and Stability share one page, which follows page_index itself.
                Loader {
                    objectName: "placeholder_page_place"
                    anchors.fill: parent
                    active: root.page_index === 1 || root.page_index === 7 || root.page_index === 8
                    sourceComponent: Component { PlaceholderPage { main_window: root } }
                }
                Loader {
                    objectName: "diagnostics_page_place"
                    anchors.fill: parent
                    active: root.page_index === 11
                    sourceComponent: Component { DiagnosticsPage { main_window: root } }
                }
                Loader {
                    objectName: "settings_page_place"
                    anchors.fill: parent
                    active: root.page_index === 10
                    sourceComponent: Component { SettingsPage { main_window: root } }
                }
                Loader {
                    objectName: "about_page_place"
                    anchors.fill: parent
                    active: root.page_index === 9
                    sourceComponent: Component { AboutPage { main_window: root } }
                }
            }
        }

        StatusBar {
            id: status_bar
            objectName: "status_bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            Layout.minimumHeight: 30
            Layout.maximumHeight: 30
        }
    }

    // The first-run notice, over everything else.
    Loader {
        objectName: "notice_place"
        anchors.fill: parent
        active: !root.notice_acknowledged
        sourceComponent: Component { NoticeDialog { main_window: root } }
    }

    // The frameless window is still resized from its edges.
    ResizeBorder {
        objectName: "resize_border"
        anchors.fill: parent
        target: root
        enabled: !root.maximized
    }
}
