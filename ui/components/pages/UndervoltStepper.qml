import QtQuick
import QtQuick.Layouts

// The offset stepper of the undervolt card: a "-10 mV" and a "+10 mV" glass button and the
// requested offset ("0 mV", "-10 mV" ... "-100 mV"), packed from the left 10 px apart in one
// 36 px row. Each button raises the window's `undervolt_step` with its delta (-10 or +10); the
// window's handler keeps the offset within -100 to 0 and the new value comes back through
// `undervolt_offset_mv`. The stepper itself neither clamps nor rounds.
//
// The minus button is available while the offset is above -100, the plus button while it is
// below 0; neither is while the confirmation of an offset is shown (`undervolt_confirming`), so
// that the offset confirmed is the one the warning was shown for. An unavailable button is drawn
// disabled and ignores clicks, Space and Return, but Tab still reaches it and shows its ring. A held
// Space or Return steps once.
RowLayout {
    id: stepper

    property MainWindowSurface main_window: null

    readonly property int offset_mv: main_window ? main_window.undervolt_offset_mv : 0
    readonly property bool confirming: main_window ? main_window.undervolt_confirming : false

    spacing: 10

    ActionButton {
        objectName: "undervolt_minus_button"
        Layout.alignment: Qt.AlignTop
        text: stepper.main_window ? stepper.main_window.undervolt_minus_label : ""
        ring_name: "UndervoltMinusFocusRing"
        repeat_activates: false
        available: stepper.offset_mv > -100 && !stepper.confirming
        onClicked: {
            if (stepper.main_window)
                stepper.main_window.undervolt_step(-10);
        }
    }

    ActionButton {
        objectName: "undervolt_plus_button"
        Layout.alignment: Qt.AlignTop
        text: stepper.main_window ? stepper.main_window.undervolt_plus_label : ""
        ring_name: "UndervoltPlusFocusRing"
        repeat_activates: false
        available: stepper.offset_mv < 0 && !stepper.confirming
        onClicked: {
            if (stepper.main_window)
                stepper.main_window.undervolt_step(10);
        }
    }

    StaticText {
        objectName: "undervolt_offset_text"
        Layout.fillHeight: true
        text: stepper.offset_mv + " mV"
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }

    // Keeps the three cells at their natural widths, packed from the left.
    Item {
        Layout.fillWidth: true
    }
}
