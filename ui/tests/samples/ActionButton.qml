import QtQuick
import Velarin.Components

// The page buttons: glass at rest and focused (with its ring), a long glass label elided at a
// fixed width, primary at rest and unavailable.
Item {
    width: 420
    height: 250

    Column {
        x: 20
        y: 20
        spacing: 12

        ActionButton { width: 340; text: "Export profile (JSON)" }
        ActionButton { id: focused; width: 340; text: "Health report (HTML)"; ring_name: "HealthReportFocusRing" }
        ActionButton { width: 340; text: "A label far too long for the button, which is cut on its single line" }
        Row {
            spacing: 10
            ActionButton { text: "Turn on"; primary: true }
            ActionButton { text: "Turn on"; primary: true; available: false }
            ActionButton { text: "Export CSV" }
        }
    }

    Component.onCompleted: focused.forceActiveFocus()
}
