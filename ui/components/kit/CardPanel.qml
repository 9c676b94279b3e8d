import QtQuick

// The card every page draws its blocks on: fill Theme.panel_fill, a 1 px Theme.glass_border
// border and 16 px corners. It draws nothing else; the page places its content inside (cards
// usually keep 18 or 20 px of padding) and gives it its width and height.
//
//     CardPanel {
//         width: 340
//         implicitHeight: rows.implicitHeight + 12
//         Column { id: rows; x: Theme.card_padding; y: 6; width: parent.width - 2 * Theme.card_padding }
//     }
Rectangle {
    color: Theme.panel_fill
    border.width: 1
    border.color: Theme.glass_border
    radius: 16
}
