import QtQuick
import Velarin.Components

// An on/off switch with its label: the label on the left, a 50 × 30 px track with a sliding knob
// on the right. A click on the track inverts `checked` and then raises `toggled` with the new
// state; a page writing `checked` moves the knob the same way without raising it.
//
// Keyboard and assistive technology: the track takes keyboard focus by Tab, by a click and when a
// page gives the switch focus (forceActiveFocus), and then shows a 2 px ring around it; Space there
// acts as a click, once per press however long the key is held (ActivationKeys), every other key
// travels on. The track is exposed as a check box named by the label, with its state and a
// toggle action that acts as a click.
//
// `enabled` is the switch's own property, not the item's: while it is false clicks on the track
// are still taken, so that they do not reach what lies below, and change nothing; the track and
// knob are drawn at 45 % opacity (the label stays opaque), the track takes no focus and its
// toggle action does nothing.
FocusScope {
    id: control

    property bool checked: false
    property string text: ""
    property bool enabled: true

    readonly property bool focused: focus_area.activeFocus

    signal toggled(bool checked)

    // A click, or what stands for one.
    function activate() {
        if (!control.enabled)
            return;
        control.checked = !control.checked;
        control.toggled(control.checked);
    }

    // The row's height: the label's height at its width, never less than the track's.
    readonly property real row_height: Math.max(label.implicitHeight, 30)

    implicitWidth: label.implicitWidth + 16 + 50
    implicitHeight: row_height + 14

    // The row stands 7 px below the top and 7 px above the bottom; its cells are the label and
    // the switch body, both centred on the row's height.
    Item {
        id: row
        objectName: "row"
        y: 7
        width: control.width
        height: control.row_height

        StaticText {
            id: label
            objectName: "label"
            width: Math.max(0, row.width - 50 - 16)
            height: row.height
            text: control.text
            font.pixelSize: 13
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }

        Item {
            id: body
            objectName: "body"
            x: label.width + 16
            y: (row.height - 30) / 2
            width: 50
            height: 30
            opacity: control.enabled ? 1 : 0.45

            Rectangle {
                objectName: "track"
                width: 50
                height: 30
                radius: 15
                color: control.checked ? Theme.accent : Theme.divider
            }

            // The knob's shadow: black at 22 %, 1 px down, softened over about 2 px. It is drawn
            // (not a shader effect) so that every renderer shows it.
            Item {
                objectName: "knob_shadow"
                x: knob.x
                y: 2
                width: 26
                height: 26

                Rectangle {
                    x: -1
                    y: 0
                    width: 28
                    height: 28
                    radius: 14
                    color: "#12000000"
                }
                Rectangle {
                    y: 1
                    width: 26
                    height: 26
                    radius: 13
                    color: "#38000000"
                }
            }

            Rectangle {
                id: knob
                objectName: "knob"
                x: control.checked ? 22 : 2
                y: 2
                width: 26
                height: 26
                radius: 13
                color: "#ffffff"

                Behavior on x {
                    NumberAnimation {
                        duration: 180
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                }
            }

            // Keyboard focus and the check box that assistive technology sees. The item's own
            // `enabled` follows the switch's, so a disabled switch neither keeps nor takes focus.
            ActivationKeys {
                id: focus_area
                objectName: "focus_area"
                width: 50
                height: 30
                enabled: control.enabled
                focus: true
                activeFocusOnTab: true
                keys: [Qt.Key_Space]
                onActivated: control.activate()

                Accessible.role: Accessible.CheckBox
                Accessible.name: control.text
                Accessible.checkable: true
                Accessible.checked: control.checked
                Accessible.onToggleAction: control.activate()
                Accessible.onPressAction: control.activate()
            }

            // Always enabled, so that it takes the clicks of a disabled switch too.
            MouseArea {
                objectName: "touch_area"
                width: 50
                height: 30
                onPressed: {
                    if (control.enabled)
                        focus_area.forceActiveFocus(Qt.MouseFocusReason);
                }
                onClicked: control.activate()
            }

            // The focus ring, 1 px clear of the track so that it shows on the accent track too.
            Loader {
                objectName: "focus_ring_place"
                active: control.focused
                sourceComponent: Component {
                    Rectangle {
                        objectName: "ToggleSwitchFocusRing"
                        x: -3
                        y: -3
                        width: 56
                        height: 36
                        radius: 18
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.accent
                    }
                }
            }
        }
    }
}
