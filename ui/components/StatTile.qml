import QtQuick

// A small card with one figure: a short accent bar, a caption, the figure in the figure font and
// a note, stacked 4 px apart inside 14 px of padding. The note is elided; a figure wider than the
// tile is not, and is cut at the card's edge.
Rectangle {
    id: tile

    property string label: ""
    property string value: ""
    property string note: ""
    property color accent: "transparent"

    implicitWidth: Math.max(24, label_text.implicitWidth, value_text.implicitWidth, note_text.implicitWidth) + 28
    implicitHeight: stack.implicitHeight + 28
    color: Theme.panel_fill
    border.width: 1
    border.color: Theme.glass_border
    radius: 16
    clip: true

    Column {
        id: stack
        x: 14
        y: 14
        width: tile.width - 28
        spacing: 4

        Rectangle {
            objectName: "accent_bar"
            width: 24
            height: 3
            radius: 2
            color: tile.accent
        }
        StaticText {
            id: label_text
            objectName: "label"
            width: stack.width
            text: tile.label
            font.pixelSize: 11
            font.weight: 600
            font.letterSpacing: 1.5
            color: Theme.text_muted
        }
        StaticText {
            id: value_text
            objectName: "value"
            width: stack.width
            text: tile.value
            font.family: Theme.mono_font_family
            font.pixelSize: 22
            font.weight: 600
            color: Theme.contrast
        }
        StaticText {
            id: note_text
            objectName: "note"
            width: stack.width
            text: tile.note
            font.pixelSize: 11
            color: Theme.text_muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
