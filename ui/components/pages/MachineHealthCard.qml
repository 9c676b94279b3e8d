import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The System page's machine health card: a header line with a coloured dot, the card's title and
// the overall verdict, and one InfoRow per health entry under it (battery, thermal and BIOS, as
// the program fills `rows`).
//
// The level colours the dot and the verdict: 0 Theme.green, 1 Theme.amber, any other value (2,
// "not evaluable", or an unexpected one) Theme.text_muted. The verdict is hidden while empty. The
// title takes the width left between the dot and the verdict on one line (cut, never wrapped).
//
// Layout: 14 px of padding above, 6 under, 18 on either side; 4 px between the header and the
// first row and between rows; the rows are 304 px wide in the 340 px card and keep their own
// height (48 px with a source, 32 without). The card is therefore 14 + header + the sum of
// (4 + row height) + 6 tall, its implicitHeight.
CardPanel {
    id: card

    property string title: ""
    property int level: HealthLevel.NotEvaluable
    property string summary: ""
    property var rows: null

    readonly property color level_colour: level === HealthLevel.Good ? Theme.green
                                        : level === HealthLevel.Attention ? Theme.amber
                                                      : Theme.text_muted

    implicitWidth: 340
    implicitHeight: 14 + column.implicitHeight + 6

    Column {
        id: column
        x: 18
        y: 14
        width: Math.max(0, card.width - 36)
        spacing: 4

        RowLayout {
            id: header
            objectName: "health_header"
            width: column.width
            height: implicitHeight
            spacing: 8

            StaticText {
                objectName: "level_dot"
                Layout.fillHeight: true
                text: "●"
                font.pixelSize: 11
                color: card.level_colour
                verticalAlignment: Text.AlignVCenter
            }
            StaticText {
                objectName: "health_card_title"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                clip: true
                text: card.title
                font.pixelSize: 11
                font.weight: 600
                font.letterSpacing: 1.5
                color: Theme.text_muted
                verticalAlignment: Text.AlignVCenter
            }
            // Visibility wrapper: hiding the verdict keeps its (empty) cell and the spacing.
            Item {
                Layout.fillHeight: true
                implicitWidth: summary_text.implicitWidth
                implicitHeight: summary_text.implicitHeight
                StaticText {
                    id: summary_text
                    objectName: "health_card_summary"
                    height: parent.height
                    visible: card.summary !== ""
                    Accessible.ignored: !visible
                    text: card.summary
                    font.pixelSize: 13
                    font.weight: 600
                    color: card.level_colour
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Repeater {
            model: card.rows
            delegate: InfoRow {
                required label
                required value
                required source

                objectName: "MachineHealthRow"
                width: column.width
            }
        }
    }
}
