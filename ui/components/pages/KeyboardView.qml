import QtQuick
import Velarin.Components

// The drawn laptop keyboard of the backlight card: 64 keys in five rows inside a rounded frame.
// The keys colour themselves from the Backlight global (KeyCap); the frame's border lights up
// while the backlight is on. Rows stand 14 px inside the frame, 4 px apart, each 25 px high, so
// the drawing is 169 px high; in each row the keys share the width by their weights, every row
// ending 14 px before the frame's right edge. It takes no input.
Rectangle {
    id: view

    // Natural and minimum widths, the frame's 14 px padding included (the widest row decides).
    readonly property real minimum_width: 28 + Math.max(row_0.minimum_width, row_1.minimum_width, row_2.minimum_width,
                                                        row_3.minimum_width, row_4.minimum_width)
    implicitWidth: 28 + Math.max(row_0.implicitWidth, row_1.implicitWidth, row_2.implicitWidth,
                                 row_3.implicitWidth, row_4.implicitWidth)
    implicitHeight: 169

    color: Theme.surface
    radius: 16
    border.width: 1
    border.color: Backlight.available && Backlight.level > 0 ? Theme.keyboard_frame : Theme.border

    // One row of keys: [legend, weight] pairs, left to right.
    component KeyRow: WeightedRow {
        id: key_row
        property var keys: []
        objectName: "key_row"
        x: 14
        width: view.width - 28
        height: 25
        spacing: 4

        Repeater {
            model: key_row.keys
            KeyCap {
                objectName: "key_cap"
                label: modelData[0]
                stretch: modelData[1]
            }
        }
    }

    KeyRow {
        id: row_0
        y: 14
        keys: [["Esc", 1.25], ["1", 1], ["2", 1], ["3", 1], ["4", 1], ["5", 1], ["6", 1], ["7", 1], ["8", 1],
               ["9", 1], ["0", 1], ["-", 1], ["=", 1], ["Back", 1.6]]
    }
    KeyRow {
        id: row_1
        y: 43
        keys: [["Tab", 1.4], ["Q", 1], ["W", 1], ["E", 1], ["R", 1], ["T", 1], ["Y", 1], ["U", 1], ["I", 1],
               ["O", 1], ["P", 1], ["[", 1], ["]", 1], ["\\", 1.2]]
    }
    KeyRow {
        id: row_2
        y: 72
        keys: [["Caps", 1.6], ["A", 1], ["S", 1], ["D", 1], ["F", 1], ["G", 1], ["H", 1], ["J", 1], ["K", 1],
               ["L", 1], [";", 1], ["'", 1], ["Enter", 1.8]]
    }
    KeyRow {
        id: row_3
        y: 101
        keys: [["Shift", 1.8], ["Z", 1], ["X", 1], ["C", 1], ["V", 1], ["B", 1], ["N", 1], ["M", 1], [",", 1],
               [".", 1], ["/", 1], ["Shift", 1.8]]
    }
    // The space bar has no legend; the arrows are four ordinary keys at the right end.
    KeyRow {
        id: row_4
        y: 130
        keys: [["Ctrl", 1], ["Fn", 1], ["Win", 1], ["Alt", 1], ["", 4.2], ["Alt", 1], ["Ctrl", 1], ["Left", 1],
               ["Up", 1], ["Down", 1], ["Right", 1]]
    }
}
