import QtQuick

// A card listing detail rows: one InfoRow per row of `rows` (any model whose rows have the roles
// label, value and source: a page section's `rows`, `hardware_rows`, `health_rows`), in model
// order. The rows sit 18 px in from either side and touch each other (each InfoRow's own divider
// separates it from the next); the card keeps 6 px above the first and under the last, so it is
// 12 px plus the rows' heights tall (48 px for a row with a source, 32 px without), 12 px when
// empty. A changed row is updated in place; added or removed rows add or remove InfoRows.
//
// `row_name` is every row's objectName, the name the page gives its rows ("ThermalDetailRow",
// "BatteryDetailRow", ...).
//
//     DetailCard {
//         Layout.fillWidth: true
//         rows: page.section ? page.section.rows : null
//         row_name: "BatteryDetailRow"
//     }
CardPanel {
    id: card

    property var rows: null
    property string row_name: "DetailRow"

    implicitWidth: 340
    implicitHeight: list.implicitHeight + 12

    Column {
        id: list
        objectName: "detail_list"
        x: Theme.card_padding
        y: 6
        width: Math.max(0, card.width - 2 * Theme.card_padding)

        Repeater {
            model: card.rows
            // The model's roles fill the row's label, value and source.
            delegate: InfoRow {
                required label
                required value
                required source

                objectName: card.row_name
                width: list.width
            }
        }
    }
}
