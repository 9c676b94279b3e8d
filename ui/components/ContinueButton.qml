import QtQuick

// The notice's primary button: its label with 16 px on each side (at most 544 px wide, the label
// elided beyond), 36 px high, radius 10. While `enabled_look` is false it is drawn disabled (card
// border fill, faint label, no shadow) and neither clicks nor keys activate it; otherwise it is
// filled with the strong accent, lighter under the pointer and darker while pressed, over a
// soft accent shadow 2 px down. The focus area takes keyboard focus by Tab and by a press and
// then shows a 2 px ring; Space or Return there raises `activated`, every other key travels on.
Item {
    id: button

    property bool enabled_look: false
    readonly property bool hovered: input_area.containsMouse
    readonly property bool pressed: input_area.pressed
    readonly property bool focused: focus_area.activeFocus

    signal activated()

    width: Math.min(544, label.implicitWidth + 32)
    height: 36

    // The drop shadow, drawn as soft rounded layers (the software renderer has no blur).
    Item {
        objectName: "shadow"
        visible: button.enabled_look
        width: button.width
        height: button.height
        y: 2

        Repeater {
            model: 3
            Rectangle {
                required property int index
                x: -(index + 1) * 1.5
                y: -(index + 1) * 1.5
                width: button.width + (index + 1) * 3
                height: button.height + (index + 1) * 3
                radius: 10 + (index + 1) * 1.5
                color: Theme.accent_strong_tint
                opacity: 0.55 - index * 0.17
            }
        }
    }

    Rectangle {
        objectName: "fill"
        width: button.width
        height: 36
        radius: 10
        color: !button.enabled_look ? Theme.card_border
               : button.pressed ? Theme.primary_fill_pressed
               : button.hovered ? Theme.primary_fill
                                : Theme.accent_strong

        StaticText {
            id: label
            objectName: "continue_label"
            x: 16
            width: Math.max(0, button.width - 32)
            height: 36
            text: Texts.notice_continue_label
            font.pixelSize: 13
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: button.enabled_look ? Theme.on_accent : Theme.text_faint
        }

        Loader {
            objectName: "focus_ring_place"
            active: button.focused
            sourceComponent: Component {
                Rectangle {
                    objectName: "NoticeContinueFocusRing"
                    x: -2
                    y: -2
                    width: button.width + 4
                    height: 40
                    radius: 12
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.accent
                }
            }
        }
    }

    Item {
        id: focus_area
        objectName: "focus_area"
        width: button.width
        height: 36
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (button.enabled_look && (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                                        || event.key === Qt.Key_Enter)) {
                event.accepted = true;
                button.activated();
            } else {
                event.accepted = false;
            }
        }
    }

    MouseArea {
        id: input_area
        objectName: "input_area"
        width: button.width
        height: 36
        hoverEnabled: button.enabled_look
        onPressed: focus_area.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: {
            if (button.enabled_look)
                button.activated();
        }
    }
}
