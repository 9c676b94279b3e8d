import QtQuick
import Velarin.Components

// One judged item of a list: a coloured dot, the name and a coloured status word on one line,
// the explanation wrapped under it, and a divider on the row's last pixel row. The level picks
// the colour of the dot and the status word: 0 green, 1 amber, anything else salmon.
Item {
    id: row

    property string name: ""
    property string detail: ""
    property string status: ""
    property int level: HealthLevel.Good

    readonly property color level_colour: level === HealthLevel.Good ? Theme.green
                                         : level === HealthLevel.Attention ? Theme.amber
                                                       : Theme.salmon

    implicitWidth: content.implicitWidth
    // 9 px above the content and 9 px under it, the last of them holding the divider.
    implicitHeight: content.implicitHeight + 18

    Column {
        id: content
        objectName: "content"
        y: 9
        width: row.width
        spacing: 3

        // Texts of different sizes share one centre line: each is as tall as the line.
        Row {
            id: line
            objectName: "header_line"
            spacing: 8
            readonly property real line_height: Math.max(dot.implicitHeight, name_text.implicitHeight,
                                                         status_text.implicitHeight)

            StaticText {
                id: dot
                objectName: "dot"
                height: line.line_height
                text: "●"
                font.pixelSize: 10
                color: row.level_colour
                verticalAlignment: Text.AlignVCenter
            }
            StaticText {
                id: name_text
                objectName: "name"
                height: line.line_height
                text: row.name
                font.pixelSize: 13
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }
            StaticText {
                id: status_text
                objectName: "status"
                height: line.line_height
                text: row.status
                font.pixelSize: 11
                font.weight: 600
                color: row.level_colour
                verticalAlignment: Text.AlignVCenter
            }
        }

        CaptionText {
            objectName: "detail"
            width: row.width
            text: row.detail
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        objectName: "divider"
        y: content.implicitHeight + 17
        width: row.width
        height: 1
        color: Theme.border
    }
}
