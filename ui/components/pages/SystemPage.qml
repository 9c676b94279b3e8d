import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The System page: what the program learned about the machine at start, in two columns. The main
// column holds the page header (the model name as title), the machine health card, the identity
// card (manufacturer, type-model code, BIOS version and date with the source of each, machine
// profile, data source), the two action buttons with the result line of each (empty and flat
// until the first action) and the note card (the read-only scope and the backend); the hardware
// column, taking the rest of the width, the card of hardware rows.
//
// The page raises `export_profile` and `save_health_report`; the handlers write their outcome
// into `export_profile_status` and `health_report_status`, which the result lines show. Both
// buttons stay active in every mode, read-only included.
PageScaffold {
    id: page
    objectName: "system_page"

    index: Pages.System

    // What the main column and the padding leave to the hardware column.
    readonly property real hardware_width: Math.max(0, content_width - 420)

    content_height: 30 + Math.max(main_column.implicitHeight, hardware_column.implicitHeight) + 30

    Column {
        id: main_column
        objectName: "main_column"
        x: 30
        y: 30
        width: 340
        spacing: 14

        PageHeader {
            objectName: "page_header"
            width: 340
            eyebrow: "VELARIN"
            title: page.window.model_name
            subtitle: Texts.system_subtitle
        }

        MachineHealthCard {
            objectName: "machine_health_card"
            width: 340
            height: implicitHeight
            title: page.window.health_title
            level: page.window.health_level
            summary: page.window.health_summary
            rows: page.window.health_rows
        }

        CardPanel {
            objectName: "identity_card"
            width: 340
            height: identity_rows.implicitHeight + 12

            Column {
                id: identity_rows
                x: 18
                y: 6
                width: 304

                InfoRow {
                    objectName: "identity_row"
                    width: 304
                    label: Texts.manufacturer_label
                    value: page.window.manufacturer
                    source: page.window.manufacturer_source
                }
                InfoRow {
                    objectName: "identity_row"
                    width: 304
                    label: Texts.mtm_label
                    value: page.window.mtm
                    source: page.window.mtm_source
                }
                InfoRow {
                    objectName: "identity_row"
                    width: 304
                    label: Texts.bios_version_label
                    value: page.window.bios_version
                    source: page.window.bios_version_source
                }
                InfoRow {
                    objectName: "identity_row"
                    width: 304
                    label: Texts.bios_date_label
                    value: page.window.bios_date
                    source: page.window.bios_date_source
                }
                InfoRow {
                    objectName: "identity_row"
                    width: 304
                    label: Texts.machine_profile_label
                    value: page.window.machine_profile
                }
                InfoRow {
                    objectName: "identity_row"
                    width: 304
                    label: Texts.data_source_label
                    value: page.window.data_source
                }
            }
        }

        // The buttons, then the result line of each. A result line takes no height while it is
        // empty (before the first action of its kind), but keeps its place and spacing.
        ColumnLayout {
            objectName: "actions_block"
            width: 340
            height: implicitHeight
            spacing: 6

            Column {
                objectName: "buttons_box"
                Layout.preferredWidth: 340
                spacing: 10

                ActionButton {
                    objectName: "export_profile_button"
                    width: 340
                    text: page.window.export_profile_label
                    ring_name: "ExportProfileFocusRing"
                    onClicked: page.window.export_profile()
                }
                ActionButton {
                    objectName: "health_report_button"
                    width: 340
                    text: page.window.health_report_label
                    ring_name: "HealthReportFocusRing"
                    onClicked: page.window.save_health_report()
                }
            }

            CaptionText {
                objectName: "export_profile_status"
                Layout.preferredWidth: 340
                Layout.preferredHeight: text === "" ? 0 : implicitHeight
                text: page.window.export_profile_status
                wrapMode: Text.Wrap
            }
            CaptionText {
                objectName: "health_report_status"
                Layout.preferredWidth: 340
                Layout.preferredHeight: text === "" ? 0 : implicitHeight
                text: page.window.health_report_status
                wrapMode: Text.Wrap
            }
        }

        CardPanel {
            objectName: "note_card"
            width: 340
            height: notes.implicitHeight + 28

            Column {
                id: notes
                x: 14
                y: 14
                width: 312
                spacing: 6

                CaptionText {
                    objectName: "read_only_scope_note"
                    width: 312
                    text: Texts.read_only_scope_note
                    wrapMode: Text.Wrap
                }
                StaticText {
                    objectName: "backend_text"
                    width: 312
                    text: page.window.backend_text
                    font.pixelSize: 11
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Column {
        id: hardware_column
        objectName: "hardware_column"
        x: 390
        y: 30
        width: page.hardware_width
        spacing: 10

        SectionLabel {
            objectName: "hardware_heading"
            width: hardware_column.width
            text: Texts.hardware_heading
        }

        CardPanel {
            objectName: "hardware_card"
            width: hardware_column.width
            height: hardware_rows.implicitHeight + 12

            Column {
                id: hardware_rows
                x: 18
                y: 6
                width: Math.max(0, hardware_column.width - 36)

                Repeater {
                    model: page.window.hardware_rows
                    delegate: HardwareRow {
                        required label
                        required value
                        required source

                        objectName: "HardwareRow"
                        width: hardware_rows.width
                    }
                }
            }
        }
    }
}
