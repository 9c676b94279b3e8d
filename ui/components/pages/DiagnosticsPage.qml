import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The Diagnostics page, from the top:
// - the page header, then, while the program runs read-only, the ReadOnlyNotice (no gap without it);
// - the grid of live cards (DiagnosticsMonitorCard), updated in place every second;
// - the compatibility card: the matrix title and note, the detection status
//   (CompatibilityStatusNote, only while `compatibility_rows` is empty), one CompatibilityRow per
//   probed interface, the "Reset everything" button with its status, and the journal note;
// - the card of hardware details (DiagnosticsDetailRow, the page section's rows);
// - the "Copy diagnostics" button with its status;
// - the undervolt card: the read-only note (UndervoltReadOnlyNote, while `undervolt_available` is
//   false, which is how the program leaves it) or the stepper (UndervoltStepper) followed by the
//   "Apply..." button (UndervoltApplyBar) or, while `undervolt_confirming`, the confirmation
//   (UndervoltConfirmPanel); last the undervolt status;
// - the note on where the values come from.
//
// The page acts only by raising the window's callbacks: `reset_everything`, `copy_diagnostics`,
// and, from the undervolt card, `undervolt_step`, `request_undervolt`, `confirm_undervolt` and
// `cancel_undervolt`. Every button stays usable in read-only mode: the handlers answer with a
// refusal.
PageScaffold {
    id: page
    objectName: "diagnostics_page"

    index: Pages.Diagnostics
    body: column

    // The inner width of the column's cards.
    readonly property real card_inner_width: Math.max(0, column_width - 40)

    readonly property bool undervolt_available: window.undervolt_available
    readonly property bool undervolt_confirming: window.undervolt_confirming

    ColumnLayout {
        id: column
        objectName: "content_column"
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: page.column_width
            eyebrow: "DIAGNOSTICS"
            title: page.window.nav_label(page.index)
            subtitle: Texts.diagnostics_subtitle
        }

        // Hidden while inactive, so that it takes neither a cell nor a spacing.
        Loader {
            objectName: "read_only_notice_place"
            Layout.preferredWidth: page.column_width
            active: page.window.read_only
            visible: active
            sourceComponent: Component {
                ReadOnlyNotice {
                    objectName: "ReadOnlyNotice"
                    text: page.window.read_only_note
                }
            }
        }

        CardGrid {
            objectName: "monitor_cards_grid"
            Layout.preferredWidth: page.column_width
            // The charts scrolled out of view wait.
            view: page.scroll_view.contentItem as Flickable
            top_in_content: column.y + y
            model: page.window.monitor_cards
            card_name: "DiagnosticsMonitorCard"
        }

        CardPanel {
            objectName: "compatibility_card"
            Layout.preferredWidth: page.column_width
            Layout.preferredHeight: compatibility.implicitHeight + 40

            ColumnLayout {
                id: compatibility
                objectName: "compatibility_column"
                x: 20
                y: 20
                width: page.card_inner_width
                height: implicitHeight
                spacing: 12

                CardTitle {
                    objectName: "compatibility_heading"
                    Layout.fillWidth: true
                    text: page.window.compatibility_title
                    wrapMode: Text.WordWrap
                }

                NoteText {
                    objectName: "compatibility_note_text"
                    Layout.fillWidth: true
                    text: page.window.compatibility_note
                    wrapMode: Text.WordWrap
                }

                // Until the first detection has filled the matrix: "Detecting interfaces…".
                Loader {
                    objectName: "compatibility_status_place"
                    Layout.fillWidth: true
                    active: !page.window.compatibility_rows || page.window.compatibility_rows.count === 0
                    visible: active
                    sourceComponent: Component {
                        NoteText {
                            objectName: "CompatibilityStatusNote"
                            text: page.window.compatibility_status
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }

                Repeater {
                    model: page.window.compatibility_rows
                    // A GaugeRow's preferred height already holds its padding above and below.
                    delegate: GaugeRow {
                        required name
                        required detail
                        required status
                        required level

                        objectName: "CompatibilityRow"
                        Layout.fillWidth: true
                        Layout.minimumHeight: implicitHeight
                        Layout.maximumHeight: implicitHeight
                    }
                }

                Rectangle {
                    objectName: "compatibility_divider"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.border
                }

                RowLayout {
                    objectName: "reset_everything_row"
                    Layout.fillWidth: true
                    spacing: 12

                    ActionButton {
                        objectName: "reset_everything_button"
                        Layout.alignment: Qt.AlignTop
                        text: page.window.reset_everything_label
                        ring_name: "ResetEverythingFocusRing"
                        repeat_activates: false
                        onClicked: page.window.reset_everything()
                    }

                    NoteText {
                        objectName: "reset_everything_status_text"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: page.window.reset_everything_status
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WordWrap
                    }
                }

                FinePrint {
                    objectName: "journal_note_text"
                    Layout.fillWidth: true
                    text: page.window.journal_note
                    wrapMode: Text.WordWrap
                }
            }
        }

        DetailCard {
            objectName: "details_card"
            Layout.preferredWidth: page.column_width
            rows: page.section ? page.section.rows : null
            row_name: "DiagnosticsDetailRow"
        }

        RowLayout {
            objectName: "copy_diagnostics_row"
            Layout.preferredWidth: page.column_width
            spacing: 10

            ActionButton {
                objectName: "copy_diagnostics_button"
                Layout.alignment: Qt.AlignTop
                text: page.window.copy_diagnostics_label
                ring_name: "CopyDiagnosticsFocusRing"
                onClicked: page.window.copy_diagnostics()
            }

            NoteText {
                objectName: "copy_diagnostics_status_text"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: page.window.copy_diagnostics_status
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
            }
        }

        CardPanel {
            objectName: "undervolt_card"
            Layout.preferredWidth: page.column_width
            Layout.preferredHeight: undervolt.implicitHeight + 40

            ColumnLayout {
                id: undervolt
                objectName: "undervolt_column"
                x: 20
                y: 20
                width: page.card_inner_width
                height: implicitHeight
                spacing: 14

                StaticText {
                    objectName: "undervolt_heading"
                    Layout.fillWidth: true
                    text: page.window.undervolt_title
                    font.pixelSize: 14
                    color: Theme.contrast
                    wrapMode: Text.WordWrap
                }

                Loader {
                    objectName: "undervolt_note_place"
                    Layout.fillWidth: true
                    active: !page.undervolt_available
                    visible: active
                    sourceComponent: Component {
                        NoteText {
                            objectName: "UndervoltReadOnlyNote"
                            text: page.window.undervolt_note
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                Loader {
                    objectName: "undervolt_stepper_place"
                    Layout.fillWidth: true
                    active: page.undervolt_available
                    visible: active
                    sourceComponent: Component {
                        UndervoltStepper {
                            objectName: "UndervoltStepper"
                            main_window: page.window
                        }
                    }
                }

                Loader {
                    objectName: "undervolt_apply_place"
                    Layout.fillWidth: true
                    active: page.undervolt_available && !page.undervolt_confirming
                    visible: active
                    sourceComponent: Component {
                        ActionButton {
                            objectName: "UndervoltApplyBar"
                            primary: true
                            text: page.window.undervolt_apply_label
                            ring_name: "UndervoltApplyFocusRing"
                            onClicked: page.window.request_undervolt()
                        }
                    }
                }

                Loader {
                    objectName: "undervolt_confirm_place"
                    Layout.fillWidth: true
                    active: page.undervolt_available && page.undervolt_confirming
                    visible: active
                    sourceComponent: Component {
                        UndervoltConfirmPanel {
                            objectName: "UndervoltConfirmPanel"
                            main_window: page.window
                        }
                    }
                }

                NoteText {
                    objectName: "undervolt_status_text"
                    Layout.fillWidth: true
                    text: page.window.undervolt_status
                    wrapMode: Text.WordWrap
                }
            }
        }

        CaptionText {
            objectName: "values_note_text"
            Layout.preferredWidth: page.column_width
            text: Texts.diagnostics_values_note
            wrapMode: Text.WordWrap
        }
    }
}
