import QtQuick

// One component of the System page's hardware list: a small caption (11 px, weight 600, letter
// spacing 1, muted, one line), the value under it (13 px, weight 500, wrapped) and, while the
// record has one, where it was read (11 px, muted, wrapped), over a 1 px Theme.border divider on
// the row's last pixel line.
//
// The three texts form a column 3 px apart; the source keeps its line (an empty line) while it is
// hidden, so every row counts it. The row is 28 px taller than that column: the column box starts
// 8 px below the row's top, and the column of texts is centred in the row above the divider. A
// long value or source wraps and makes the row taller.
Item {
    id: row

    property string label: ""
    property string value: ""
    property string source: ""

    readonly property bool has_source: source !== ""
    // The text column's preferred height.
    readonly property real stack_height: stack.implicitHeight

    implicitHeight: stack_height + 28

    Item {
        objectName: "text_column"
        x: 0
        y: 8
        width: row.width
        height: row.height

        Column {
            id: stack
            // Centred in the row, above the divider: (row height - 1 - stack) / 2 from the top.
            y: (row.height - 1 - height) / 2 - 8
            width: row.width
            spacing: 3

            StaticText {
                objectName: "label"
                width: stack.width
                text: row.label
                font.pixelSize: 11
                font.weight: 600
                font.letterSpacing: 1
                color: Theme.text_muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StaticText {
                objectName: "value"
                width: stack.width
                text: row.value
                font.family: Theme.font_family
                font.pixelSize: 13
                font.weight: 500
                color: Theme.text
                wrapMode: Text.Wrap
            }
            // Visibility wrapper: the source's cell stays, with the height of its (empty) text.
            Item {
                objectName: "source_place"
                width: stack.width
                height: source_text.implicitHeight
                CaptionText {
                    id: source_text
                    objectName: "source"
                    visible: row.has_source
                    Accessible.ignored: !row.has_source
                    width: stack.width
                    text: row.source
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Rectangle {
        objectName: "divider"
        x: 0
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
}
