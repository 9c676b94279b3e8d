import QtQuick
import QtQuick.Layouts

// The Diagnostics page (page 11). One column 30 px in from the page's edges, blocks 16 px apart
// and packed from the top:
// - the page header (eyebrow "DIAGNOSTICS", the label of navigation entry 11, the subtitle);
// - while the program runs read-only, the ReadOnlyNotice with `read_only_note` (no gap without it);
// - the grid of live cards, one DiagnosticsMonitorCard (a StatCard) per row of `monitor_cards`,
//   two columns, each card at least 200 px tall; the cards are updated in place every second;
// - the compatibility card (20 px padding, 12 px between its parts): the matrix title and note,
//   the detection status (CompatibilityStatusNote, only while `compatibility_rows` is empty),
//   one CompatibilityRow (a GaugeRow) per probed interface, a divider, the "Reset everything"
//   button with its status 12 px to its right, and the journal note;
// - the card of hardware details: one DiagnosticsDetailRow (an InfoRow) per row of entry 11 of
//   `source_rows`;
// - the "Copy diagnostics" button with its status 10 px to its right;
// - the undervolt card (20 px padding, 14 px between its parts): the title, then either the
//   read-only note (UndervoltReadOnlyNote, while `undervolt_available` is false, which is how
//   the program leaves it) or the stepper (UndervoltStepper) followed by the "Apply..." button
//   (UndervoltApplyBar) or, while `undervolt_confirming`, the confirmation (UndervoltConfirmPanel);
//   last the undervolt status;
// - the note on where the values come from.
//
// The page shows the window's properties and models and acts only by raising the window's
// callbacks: `reset_everything`, `copy_diagnostics`, and, from the undervolt card,
// `undervolt_step`, `request_undervolt`, `confirm_undervolt` and `cancel_undervolt`. Every
// button stays usable in read-only mode: the handlers answer with a refusal.
PageScaffold {
    id: page
    objectName: "diagnostics_page"

    readonly property MainWindowSurface w: main_window
    // The width of the column's blocks and the inner width of its cards.
    readonly property real block_width: Math.max(0, page.content_width - 60)
    readonly property real card_inner_width: Math.max(0, block_width - 40)

    readonly property bool undervolt_available: w ? w.undervolt_available : false
    readonly property bool undervolt_confirming: w ? w.undervolt_confirming : false

    content_height: column.implicitHeight + 60

    ColumnLayout {
        id: column
        objectName: "content_column"
        x: 30
        y: 30
        width: page.block_width
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: page.block_width
            eyebrow: "DIAGNOSTICS"
            title: page.w ? page.w.nav_label(11) : ""
            subtitle: Texts.diagnostics_subtitle
        }

        // Hidden while inactive, so that it takes neither a cell nor a spacing.
        Loader {
            objectName: "read_only_notice_place"
            Layout.preferredWidth: page.block_width
            active: page.w ? page.w.read_only : false
            visible: active
            sourceComponent: Component {
                ReadOnlyNotice {
                    objectName: "ReadOnlyNotice"
                    text: page.w ? page.w.read_only_note : ""
                }
            }
        }

        CardGrid {
            objectName: "monitor_cards_grid"
            Layout.preferredWidth: page.block_width
            model: page.w ? page.w.monitor_cards : null
            card_name: "DiagnosticsMonitorCard"
        }

        CardPanel {
            objectName: "compatibility_card"
            Layout.preferredWidth: page.block_width
            Layout.preferredHeight: compatibility.implicitHeight + 40

            ColumnLayout {
                id: compatibility
                objectName: "compatibility_column"
                x: 20
                y: 20
                width: page.card_inner_width
                height: implicitHeight
                spacing: 12

                StaticText {
                    objectName: "compatibility_heading"
                    Layout.fillWidth: true
                    text: page.w ? page.w.compatibility_title : ""
                    font.pixelSize: 12
                    font.weight: 600
                    color: Theme.contrast
                    wrapMode: Text.WordWrap
                }

                StaticText {
                    objectName: "compatibility_note_text"
                    Layout.fillWidth: true
                    text: page.w ? page.w.compatibility_note : ""
                    font.pixelSize: 12
                    color: Theme.text_muted
                    wrapMode: Text.WordWrap
                }

                // Until the first detection has filled the matrix: "Detecting interfaces…".
                Loader {
                    objectName: "compatibility_status_place"
                    Layout.fillWidth: true
                    active: !page.w || !page.w.compatibility_rows || page.w.compatibility_rows.count === 0
                    visible: active
                    sourceComponent: Component {
                        StaticText {
                            objectName: "CompatibilityStatusNote"
                            text: page.w ? page.w.compatibility_status : ""
                            font.pixelSize: 12
                            color: Theme.text_muted
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }

                Repeater {
                    model: page.w ? page.w.compatibility_rows : null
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
                        text: page.w ? page.w.reset_everything_label : ""
                        ring_name: "ResetEverythingFocusRing"
                        repeat_activates: false
                        onClicked: {
                            if (page.w)
                                page.w.reset_everything();
                        }
                    }

                    StaticText {
                        objectName: "reset_everything_status_text"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: page.w ? page.w.reset_everything_status : ""
                        font.pixelSize: 12
                        color: Theme.text_muted
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WordWrap
                    }
                }

                StaticText {
                    objectName: "journal_note_text"
                    Layout.fillWidth: true
                    text: page.w ? page.w.journal_note : ""
                    font.pixelSize: 10
                    color: Theme.text_muted
                    wrapMode: Text.WordWrap
                }
            }
        }

        DetailCard {
            objectName: "details_card"
            Layout.preferredWidth: page.block_width
            rows: {
                const sections = page.w && page.w.source_rows ? page.w.source_rows.records : [];
                return sections.length > 11 ? sections[11].rows : null;
            }
            row_name: "DiagnosticsDetailRow"
        }

        RowLayout {
            objectName: "copy_diagnostics_row"
            Layout.preferredWidth: page.block_width
            spacing: 10

            ActionButton {
                objectName: "copy_diagnostics_button"
                Layout.alignment: Qt.AlignTop
                text: page.w ? page.w.copy_diagnostics_label : ""
                ring_name: "CopyDiagnosticsFocusRing"
                onClicked: {
                    if (page.w)
                        page.w.copy_diagnostics();
                }
            }

            StaticText {
                objectName: "copy_diagnostics_status_text"
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: page.w ? page.w.copy_diagnostics_status : ""
                font.pixelSize: 12
                color: Theme.text_muted
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
            }
        }

        CardPanel {
            objectName: "undervolt_card"
            Layout.preferredWidth: page.block_width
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
                    text: page.w ? page.w.undervolt_title : ""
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
                        StaticText {
                            objectName: "UndervoltReadOnlyNote"
                            text: page.w ? page.w.undervolt_note : ""
                            font.pixelSize: 12
                            color: Theme.text_muted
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
                            main_window: page.w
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
                            text: page.w ? page.w.undervolt_apply_label : ""
                            ring_name: "UndervoltApplyFocusRing"
                            onClicked: {
                                if (page.w)
                                    page.w.request_undervolt();
                            }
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
                            main_window: page.w
                        }
                    }
                }

                StaticText {
                    objectName: "undervolt_status_text"
                    Layout.fillWidth: true
                    text: page.w ? page.w.undervolt_status : ""
                    font.pixelSize: 12
                    color: Theme.text_muted
                    wrapMode: Text.WordWrap
                }
            }
        }

        StaticText {
            objectName: "values_note_text"
            Layout.preferredWidth: page.block_width
            text: Texts.diagnostics_values_note
            font.pixelSize: 11
            color: Theme.text_muted
            wrapMode: Text.WordWrap
        }
    }
}
