import QtQuick
import QtQuick.Layouts

// The second step of an undervolt: the window's `undervolt_warning` in the accent colour,
// wrapped to the panel's width, and 10 px under it a primary Confirm and a glass Cancel button,
// each as wide as its caption plus 32, Confirm at the left and Cancel 10 px to its right.
// Confirm raises the window's `confirm_undervolt`, Cancel its `cancel_undervolt`; the handlers
// close the panel (through `undervolt_confirming`) and write the outcome to `undervolt_status`.
// Neither button takes the keyboard focus by itself when the panel appears.
ColumnLayout {
    id: panel

    property MainWindowSurface main_window: null

    spacing: 10

    StaticText {
        objectName: "undervolt_warning_text"
        Layout.fillWidth: true
        text: panel.main_window ? panel.main_window.undervolt_warning : ""
        font.pixelSize: 12
        color: Theme.accent
        wrapMode: Text.WordWrap
    }

    RowLayout {
        objectName: "undervolt_confirm_buttons"
        Layout.fillWidth: true
        spacing: 10

        ActionButton {
            objectName: "undervolt_confirm_button"
            primary: true
            text: panel.main_window ? panel.main_window.undervolt_confirm_label : ""
            ring_name: "UndervoltConfirmFocusRing"
            repeat_activates: false
            onClicked: {
                if (panel.main_window)
                    panel.main_window.confirm_undervolt();
            }
        }

        ActionButton {
            objectName: "undervolt_cancel_button"
            text: panel.main_window ? panel.main_window.undervolt_cancel_label : ""
            ring_name: "UndervoltCancelFocusRing"
            onClicked: {
                if (panel.main_window)
                    panel.main_window.cancel_undervolt();
            }
        }

        // Keeps both buttons at their natural widths, packed from the left.
        Item {
            Layout.fillWidth: true
        }
    }
}
