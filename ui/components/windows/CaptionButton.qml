import QtQuick

// One of the title bar's three window buttons: 46 x 42 px, a 12 x 12 glyph in its middle, a
// background that fades to `hover_fill` over 90 ms while the pointer is over it, and `clicked`.
// The close button gives a `hover_stroke` for its glyph; the others keep `stroke`. It takes no
// keyboard focus; assistive technology sees a button called `name` whose press action clicks it.
Rectangle {
    id: button

    property string name: ""
    property string glyph: ""
    property color hover_fill: Theme.overlay_fill
    property color stroke: Theme.text
    property color hover_stroke: stroke
    readonly property bool hovered: touch_area.containsMouse

    signal clicked()

    implicitWidth: 46
    implicitHeight: 42

    Accessible.role: Accessible.Button
    Accessible.name: button.name
    Accessible.onPressAction: button.clicked()

    // Fading from the hover colour at zero opacity keeps its hue during the fade.
    color: hovered ? hover_fill : Qt.rgba(hover_fill.r, hover_fill.g, hover_fill.b, 0)

    Behavior on color {
        ColorAnimation {
            duration: 90
            easing.type: Easing.Linear
        }
    }

    IconPath {
        objectName: "glyph"
        x: 17
        y: 15
        width: 12
        height: 12
        view_size: 12
        path: button.glyph
        stroke_width: 1
        stroke_color: button.hovered ? button.hover_stroke : button.stroke
    }

    MouseArea {
        id: touch_area
        objectName: "touch_area"
        width: 46
        height: 42
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
