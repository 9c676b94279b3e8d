import QtQuick
import Velarin.Components

Item {
    width: 420
    height: 250

    Column {
        x: 20
        y: 6
        width: 380

        ToggleSwitch { width: parent.width; text: "Run in the background"; checked: true }
        ToggleSwitch { width: parent.width; text: "Start with Windows" }
        ToggleSwitch { width: parent.width; text: "Monitoring overlay on screen"; checked: true; enabled: false }
        ToggleSwitch { width: parent.width; text: "I understand"; enabled: false }
        ToggleSwitch { id: focused; width: parent.width; text: "Dark appearance (focused)"; checked: true }
    }

    Component.onCompleted: focused.forceActiveFocus()
}
