import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The Thermal page: the slowdown verdict of the last readings, the thermal history and the
// thermal detail rows. Under the page header:
// - the throttling card: its title, the verdict (a dot and the headline in the verdict's colour:
//   green when Good, salmon at Attention, amber otherwise), the measurements, the probable cause (shown
//   only while there is one, its place kept) and the explanation;
// - the history cards (ThermalCard, one per row of `thermal_cards`) in equal shares of the width,
//   the row keeping its height with no card;
// - the history line: the caption (the status of the last history action, else the history note)
//   and the Export CSV and Reset buttons;
// - the card of the page section's rows (ThermalDetailRow) and its note, whose place stays while
//   it is empty.
// The page raises `export_thermal_csv` and `reset_thermal_history` from its two buttons and
// nothing else.
PageScaffold {
    id: page
    objectName: "thermal_page"

    index: Pages.Thermal
    body: column

    readonly property int level: window.throttling_level
    readonly property color verdict_colour: level === HealthLevel.Good ? Theme.green
                                          : level === HealthLevel.Attention ? Theme.salmon
                                                                            : Theme.amber

    ColumnLayout {
        id: column
        objectName: "content_column"
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: column.width
            eyebrow: Texts.product_name
            title: page.window.nav_label(page.index)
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

                CardTitle {
                    objectName: "throttling_title"
                    Layout.fillWidth: true
                    text: page.window.throttling_title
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
                        text: page.window.throttling_headline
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
                    text: page.window.throttling_measurements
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
                        text: page.window.throttling_cause
                        font.pixelSize: 12
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                }

                FinePrint {
                    objectName: "throttling_explanation"
                    Layout.fillWidth: true
                    text: page.window.throttling_explanation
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
            // The lines the longest title takes: every card's title cell is that high, so the
            // headers and charts line up whichever titles wrap.
            readonly property int title_lines: {
                let lines = 1;
                for (let i = 0; i < cards.count; ++i) {
                    const card = cards.itemAt(i);
                    if (card && card.title_wraps)
                        lines = 2;
                }
                return lines;
            }

            Repeater {
                id: cards
                model: page.window.thermal_cards
                // The card reads its record's fields from the row's roles.
                delegate: StatCard {
                    required property var model
                    required property int index

                    objectName: "ThermalCard"
                    card: model
                    fit_title: true
                    title_lines: history_cards.title_lines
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

            NoteText {
                id: caption
                objectName: "history_caption"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                text: page.window.thermal_status !== "" ? page.window.thermal_status : page.window.thermal_history_note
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
                text: page.window.export_csv_label
                ring_name: "ThermalExportFocusRing"
                onClicked: page.window.export_thermal_csv()
            }
            ActionButton {
                objectName: "reset_button"
                Layout.alignment: Qt.AlignTop
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                text: page.window.thermal_reset_label
                ring_name: "ThermalResetFocusRing"
                onClicked: page.window.reset_thermal_history()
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

            NoteText {
                id: note
                objectName: "section_note"
                width: parent.width
                visible: text !== ""
                text: page.section ? page.section.note : ""
                wrapMode: Text.Wrap
            }
        }
    }
}
