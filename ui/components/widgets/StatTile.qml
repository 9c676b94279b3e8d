import QtQuick

// A small card with one figure: a short accent bar, a caption, the figure in the figure font and
// a note, stacked 4 px apart inside 14 px of padding. The note is elided, and shown whole in a
// tooltip while the pointer rests on the tile (ElisionHint); a figure wider than the
// tile is not, and is cut at the card's edge, unless `fit_value` is set: then a figure wider than
// the tile is drawn smaller (down to 11 px), on its one line and centred in its usual height, so a
// sentence in the figure's place ("not available on this machine") shows whole in a narrow tile.
Rectangle {
    id: tile

    property string label: ""
    property string value: ""
    property string note: ""
    property color accent: "transparent"
    property bool fit_value: false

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
        EyebrowText {
            id: label_text
            objectName: "label"
            width: stack.width
            text: tile.label
        }
        StaticText {
            id: value_text
            objectName: "value"
            figures: true
            width: stack.width
            text: tile.value
            font.family: Theme.mono_font_family
            font.pixelSize: 22
            font.weight: 600
            color: Theme.contrast
            fontSizeMode: tile.fit_value ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 11
            verticalAlignment: Text.AlignVCenter
        }
        CaptionText {
            id: note_text
            objectName: "note"
            width: stack.width
            text: tile.note
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    ElisionHint {
        objectName: "note_hint"
        texts: [note_text]
    }
}
