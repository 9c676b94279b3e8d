import QtQuick
import QtQuick.Layouts

// One entry of the sidebar navigation, 208 x 32 px: a stroked icon, its caption and a badge.
// It marks itself while `selected`, tints under the pointer, takes keyboard focus (by click or
// Tab) and then draws a 2 px focus ring. Activation, a click or Space or Return while focused,
// raises `clicked`, whose handler (the sidebar's) selects the entry's page. An entry that is not
// `ready` is drawn faint with the badge and cannot be activated, though it still takes focus.
// Assistive technology sees the focus area as a button named by the caption, whose press action
// activates the entry like a click.
Item {
    id: entry

    property string icon: ""
    property string label: ""
    property bool ready: true
    property bool selected: false
    property string badge_text: ""

    readonly property bool hovered: touch_area.containsMouse
    readonly property bool focused: focus_scope.activeFocus
    readonly property color foreground: !ready ? Theme.text_faint
                                       : selected ? Theme.contrast
                                       : hovered ? Theme.text_muted
                                                 : Theme.text

    signal clicked()

    implicitWidth: 208
    implicitHeight: 32

    Rectangle {
        id: background
        objectName: "background"
        width: entry.width
        height: 32
        radius: 10
        color: entry.selected ? Theme.accent_tint
               : !entry.ready ? "transparent"
               : entry.hovered ? Theme.overlay_fill
                               : "transparent"
        border.width: entry.selected ? 1 : 0
        border.color: entry.selected ? Theme.accent_glow : "transparent"

        RowLayout {
            x: 12
            width: Math.max(0, background.width - 24)
            height: 32
            spacing: 10

            IconPath {
                objectName: "icon"
                Layout.preferredWidth: 16
                Layout.minimumWidth: 16
                Layout.maximumWidth: 16
                Layout.preferredHeight: 16
                Layout.alignment: Qt.AlignVCenter
                path: entry.icon
                stroke_width: 1.2
                stroke_color: entry.selected && entry.ready ? Theme.accent : entry.foreground
            }
            StaticText {
                objectName: "caption"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: entry.label
                font.pixelSize: 13
                font.weight: entry.selected ? Font.DemiBold : Font.Normal
                color: entry.foreground
                verticalAlignment: Text.AlignVCenter
            }
            StaticText {
                objectName: "badge"
                Layout.alignment: Qt.AlignVCenter
                text: entry.ready ? "" : entry.badge_text
                // No badge, no label: assistive technology sees only the entry's button.
                Accessible.ignored: text === ""
                font.pixelSize: 11
                color: Theme.text_muted
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
            }
        }

        // The focus ring, drawn over the icon, the texts and the selection border.
        Loader {
            objectName: "focus_ring_place"
            active: entry.focused
            sourceComponent: Component {
                Rectangle {
                    objectName: "NavItemFocusRing"
                    width: entry.width
                    height: entry.height
                    radius: 10
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.accent
                }
            }
        }
    }

    // Keyboard: Space or Return activates a ready entry; every other key travels on.
    Item {
        id: focus_scope
        objectName: "focus_scope"
        width: entry.width
        height: 32
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: entry.label
        Accessible.onPressAction: {
            if (entry.ready)
                entry.clicked();
        }
        Keys.onPressed: event => {
            if (entry.ready && (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                                || event.key === Qt.Key_Enter)) {
                event.accepted = true;
                entry.clicked();
            } else {
                event.accepted = false;
            }
        }
    }

    // Pointer: a press gives the entry keyboard focus; a click activates it when ready.
    MouseArea {
        id: touch_area
        objectName: "touch_area"
        width: entry.width
        height: 32
        hoverEnabled: true
        onPressed: focus_scope.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: {
            if (entry.ready)
                entry.clicked();
        }
    }
}
