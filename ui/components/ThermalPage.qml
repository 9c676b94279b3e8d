import QtQuick
import QtQuick.Layouts

// The Thermal page (page 4): the slowdown verdict of the last readings, the thermal history and
// the thermal detail rows. One column 30 px in from the page's edges, blocks 16 px apart and
// packed from the top:
// - the page header (eyebrow the product name, title the label of navigation entry 4);
// - the throttling card: its title, the verdict (a dot and the headline in the verdict's colour:
//   green at level 0, salmon at 1, amber otherwise), the measurements line, the probable cause
//   (shown only while there is one) and the explanation, 8 px apart inside 20 px of padding;
// - the history cards, one ThermalCard (a StatCard) per row of `thermal_cards`, 230 px high, side
//   by side 12 px apart in equal shares of the width (a title too wide for its card is cut short
//   of the value); the row keeps its 230 px with no card;
// - the history line: the caption (the status of the last history action, else the history
//   note, on one line cut with an ellipsis) and the Export CSV and Reset buttons, each as wide
//   as its label + 32 at the right end;
// - the card of the thermal section's detail rows (ThermalDetailRow) and the section's note.
// The cause line and the note keep their place while they are hidden, so a verdict that gains or
// loses its cause moves nothing. The page raises `export_thermal_csv` and
// `reset_thermal_history` from its two buttons and nothing else.
PageScaffold {
    id: page
    objectName: "thermal_page"

    readonly property MainWindowSurface w: main_window
    // Entry 4 of the window's sections (a map with note and rows), or null without one.
    readonly property var section: w && w.source_rows && w.source_rows.count > 4 ? w.source_rows.records[4] : null
    // A window that is going away counts as level 0.
    readonly property int level: w ? w.throttling_level : 0
    readonly property color verdict_colour: level === 0 ? Theme.green : level === 1 ? Theme.salmon : Theme.amber

    content_height: column.implicitHeight + 60

    ColumnLayout {
        id: column
        objectName: "content_column"
        x: 30
        y: 30
        width: Math.max(0, page.content_width - 60)
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: column.width
            eyebrow: Texts.product_name
            title: page.w ? page.w.nav_label(4) : ""
            subtitle: Texts.read_only_values_subtitle
        }

        CardPanel {
            objectName: "throttling_card"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: verdict.implicitHeight + 40

            ColumnLayout {
                id: verdict
                x: 20
                y: 20
                width: Math.max(0, parent.width - 40)
                height: implicitHeight
                spacing: 8

                StaticText {
                    objectName: "throttling_title"
                    Layout.fillWidth: true
                    text: page.w ? page.w.throttling_title : ""
                    font.pixelSize: 12
                    font.weight: 600
                    color: Theme.contrast
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                // The dot, then the headline (cut with an ellipsis when too long), both centred in the
                // taller of the two.
                RowLayout {
                    objectName: "throttling_status_row"
                    Layout.fillWidth: true
                    spacing: 8

                    StaticText {
                        objectName: "throttling_dot"
                        Layout.fillHeight: true
                        Layout.minimumWidth: implicitWidth
                        text: "●"
                        font.pixelSize: 11
                        color: page.verdict_colour
                        verticalAlignment: Text.AlignVCenter
                    }
                    StaticText {
                        objectName: "throttling_headline"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumWidth: 0
                        text: page.w ? page.w.throttling_headline : ""
                        font.pixelSize: 15
                        font.weight: 600
                        color: page.verdict_colour
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                StaticText {
                    objectName: "throttling_measurements"
                    Layout.fillWidth: true
                    text: page.w ? page.w.throttling_measurements : ""
                    font.pixelSize: 12
                    color: Theme.text
                    wrapMode: Text.Wrap
                }

                // The cause's cell stays while there is no cause; only the text goes.
                Item {
                    objectName: "throttling_cause_place"
                    Layout.fillWidth: true
                    Layout.preferredHeight: cause.implicitHeight

                    StaticText {
                        id: cause
                        objectName: "throttling_cause"
                        width: parent.width
                        visible: text !== ""
                        text: page.w ? page.w.throttling_cause : ""
                        font.pixelSize: 12
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                }

                StaticText {
                    objectName: "throttling_explanation"
                    Layout.fillWidth: true
                    text: page.w ? page.w.throttling_explanation : ""
                    font.pixelSize: 10
                    color: Theme.text_muted
                    wrapMode: Text.Wrap
                }
            }
        }

        // The history cards in equal shares of the width; 230 px high with or without cards.
        Item {
            id: history_cards
            objectName: "history_cards"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: 230
            Layout.minimumHeight: 230
            Layout.maximumHeight: 230

            readonly property real card_width: cards.count > 0 ? (width - 12 * (cards.count - 1)) / cards.count : 0

            Repeater {
                id: cards
                model: page.w ? page.w.thermal_cards : null
                // The card reads its record's fields from the row's roles.
                delegate: StatCard {
                    required property var model
                    required property int index

                    objectName: "ThermalCard"
                    card: model
                    fit_title: true
                    x: index * (history_cards.card_width + 12)
                    y: 0
                    width: history_cards.card_width
                    height: 230
                }
            }
        }

        // The caption takes what the buttons leave; the buttons keep their natural widths.
        RowLayout {
            objectName: "history_actions"
            Layout.preferredWidth: column.width
            spacing: 12

            StaticText {
                id: caption
                objectName: "history_caption"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                text: !page.w ? "" : page.w.thermal_status !== "" ? page.w.thermal_status : page.w.thermal_history_note
                font.pixelSize: 12
                color: Theme.text_muted
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                maximumLineCount: 1

                ElisionHint {
                    objectName: "caption_hint"
                    texts: [caption]
                }
            }
            ActionButton {
                objectName: "export_button"
                Layout.alignment: Qt.AlignTop
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                text: page.w ? page.w.export_csv_label : ""
                ring_name: "ThermalExportFocusRing"
                onClicked: {
                    if (page.w)
                        page.w.export_thermal_csv();
                }
            }
            ActionButton {
                objectName: "reset_button"
                Layout.alignment: Qt.AlignTop
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                text: page.w ? page.w.thermal_reset_label : ""
                ring_name: "ThermalResetFocusRing"
                onClicked: {
                    if (page.w)
                        page.w.reset_thermal_history();
                }
            }
        }

        DetailCard {
            objectName: "detail_card"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: implicitHeight
            rows: page.section ? page.section.rows : null
            row_name: "ThermalDetailRow"
        }

        // The note's cell stays while the section has no note.
        Item {
            objectName: "section_note_place"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: note.implicitHeight

            StaticText {
                id: note
                objectName: "section_note"
                width: parent.width
                visible: text !== ""
                text: page.section ? page.section.note : ""
                font.pixelSize: 12
                color: Theme.text_muted
                wrapMode: Text.Wrap
            }
        }
    }
}
