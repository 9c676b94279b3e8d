import QtQuick
import QtQuick.Layouts

// The two-column grid of metric cards: one StatCard per row of `model` (a StatCardModel such as
// the window's `monitor_cards`), card i in column i mod 2 and grid row i / 2, 14 px apart both
// ways, no padding. The two columns share the width equally, (width - 14) / 2 each, also when the
// last row holds a single card (it stays in the left column). Every card is at least 200 px
// tall; a grid row is as tall as its taller card and both cards fill it. With no rows the grid
// has no height. A changed row updates its card in place.
//
// `card_name` is every card's objectName ("SupervisionMonitorCard", "DiagnosticsMonitorCard").
//
// A page that scrolls the grid gives its flickable (`view`) and where the grid starts in the
// flickable's content (`top_in_content`): a card whose chart and footnote are scrolled out of
// view keeps them as they are until they come back into view (its header stays live). Without a
// view the whole grid counts as in view.
//
//     CardGrid {
//         Layout.fillWidth: true
//         model: main_window ? main_window.monitor_cards : null
//         card_name: "SupervisionMonitorCard"
//     }
Item {
    id: grid

    property var model: null
    property string card_name: "StatCard"
    property Flickable view: null
    property real top_in_content: 0
    // The part of the grid in view, in its own coordinates.
    readonly property real view_top: view ? view.contentY - top_in_content : -Infinity
    readonly property real view_bottom: view ? view_top + view.height : Infinity

    readonly property real column_width: Math.max(0, (width - 14) / 2)

    implicitWidth: cells.implicitWidth
    // A grid layout keeps its last height when its last item goes: an empty grid is flat here.
    implicitHeight: cards.count > 0 ? cells.implicitHeight : 0
    // Said explicitly: a layout would take an item's current height for a zero implicit height.
    Layout.preferredHeight: implicitHeight

    GridLayout {
        id: cells
        width: grid.width
        height: grid.height
        columns: 2
        columnSpacing: 14
        rowSpacing: 14

        Repeater {
            id: cards
            model: grid.model
            // The card's required properties are its record's fields, filled from the row's roles.
            delegate: StatCard {
                objectName: grid.card_name
                chart_live: y + chart_top < grid.view_bottom && y + height > grid.view_top
                // Fixed to half the width, so that a lone card keeps the left column's width.
                // Its natural width is the column's too: the width its texts would need changes
                // with their figures every second, and would have the grid laid out again each
                // time for nothing.
                implicitWidth: grid.column_width
                Layout.preferredWidth: grid.column_width
                Layout.maximumWidth: grid.column_width
                Layout.fillWidth: true
                Layout.minimumHeight: 200
                Layout.fillHeight: true
            }
        }
    }
}
