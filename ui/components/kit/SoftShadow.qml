import QtQuick

// A soft drop shadow under a rounded rectangle, drawn as a few widening translucent layers (the
// software renderer has no blur). Place it before the shape it shadows, with the shape's size;
// `offset_y` moves it down, `spread` is how far past the shape it fades out.
Item {
    id: shadow

    property color colour: Theme.accent_strong_tint
    property real radius: Theme.small_size
    property real offset_y: 2
    property real spread: 5

    y: offset_y

    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real grow: shadow.spread * (index + 1) / 4
            x: -grow
            y: -grow
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: shadow.radius + grow
            color: shadow.colour
            opacity: 0.5 - index * 0.11
        }
    }
}
