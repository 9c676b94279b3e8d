import QtQuick
import QtQuick.Shapes

// A stroked vector icon: SVG path data in a square view box (`view_size` units from 0), scaled
// uniformly into this item's box less the stroke width and offset by half of it, so that the
// stroke stays inside the box. No fill; round caps and joins. An empty path draws nothing and
// the item keeps its size.
Item {
    id: icon

    property string path: ""
    property real view_size: 24
    property color stroke_color: Theme.text
    property real stroke_width: 1

    readonly property real scale_factor: Math.max(0, Math.min(width, height) - stroke_width) / view_size

    Accessible.ignored: true

    Shape {
        x: icon.stroke_width / 2
        y: icon.stroke_width / 2
        width: Math.max(0, icon.width - icon.stroke_width)
        height: Math.max(0, icon.height - icon.stroke_width)
        visible: icon.path !== ""

        ShapePath {
            fillColor: "transparent"
            strokeColor: icon.stroke_color
            strokeWidth: icon.stroke_width
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            scale: Qt.size(icon.scale_factor, icon.scale_factor)
            PathSvg { path: icon.path }
        }
    }
}
