import QtQuick
import Velarin.Components

// The card of one logical processor on the Performance page, 112 px high: a header line with
// the core's name (10 px, weight 600, muted) at the left and its newest load (16 px figure font,
// contrast colour) at the right, under it the core's load over the last minute, and at the
// bottom its current clock (10 px figure font, muted). Inside 12 px of padding the three parts
// stand 6 px apart; the curve takes the height the two texts leave, at least 34 px.
//
// The card takes one row of the window's `core_loads` as its required properties, the fields of
// a CoreLoad record (row_records.hpp): a repeater over the model fills them from the row's roles,
// and a field the card lacks or misnames is an error at creation. The curve is SVG path data in a box 1000 wide and 100 high, fitted into the
// curve's box without distortion (scaled by the smaller ratio and centred, 0.75 px in from every
// edge for the stroke), so in a card of usual width it is a tenth as high as it is wide. Its
// colour follows the load: green below 50, amber from 50, salmon from 80.
//
// Widths: `implicitWidth` (the card's minimum and preferred width) is the wider of name plus
// figure and the clock line, plus 24. The header gives the extra width of a wider card to its
// two texts equally, so the figure ends at the inner right edge; in a card narrower than that the
// figure keeps its width and the name, then the clock line, are elided. The card shows only its
// row: no input, no hover, no animation.
CardPanel {
    id: bar

    // The CoreLoad record.
    required property string curve
    required property string frequency
    required property string label
    required property string load_text
    required property real load
    property int row_index: 0

    readonly property color curve_colour: load < 50 ? Theme.green : load < 80 ? Theme.amber : Theme.salmon

    readonly property real inner_width: Math.max(0, width - 24)
    readonly property real header_height: Math.max(label_text.implicitHeight, figure_text.implicitHeight)
    readonly property real curve_height: Math.max(34, 112 - 24 - 12 - header_height - frequency_text.implicitHeight)

    implicitWidth: Math.max(label_text.implicitWidth + figure_text.implicitWidth, frequency_text.implicitWidth) + 24
    implicitHeight: 112
    height: 112

    Item {
        id: header
        objectName: "core_card_header"
        x: 12
        y: 12
        width: bar.inner_width
        height: bar.header_height

        // Each text starts from its natural width; extra width is shared equally between them.
        readonly property real extra: width - label_text.implicitWidth - figure_text.implicitWidth
        readonly property real figure_width: extra >= 0 ? figure_text.implicitWidth + extra / 2
                                                        : Math.min(figure_text.implicitWidth, width)

        StaticText {
            id: label_text
            objectName: "core_label_text"
            width: Math.max(0, header.width - header.figure_width)
            height: header.height
            text: bar.label
            font.pixelSize: 10
            font.weight: 600
            font.letterSpacing: 1
            color: Theme.text_muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StaticText {
            id: figure_text
            objectName: "core_load_figure"
            figures: true
            x: label_text.width
            width: header.figure_width
            height: header.height
            text: bar.load_text
            font.family: Theme.mono_font_family
            font.pixelSize: 16
            font.weight: 600
            color: Theme.contrast
            horizontalAlignment: Text.AlignRight
        }
    }

    Item {
        id: curve_box
        objectName: "core_curve_box"
        x: 12
        y: header.y + header.height + 6
        width: bar.inner_width
        height: bar.curve_height

        // The 1000 x 100 box scaled uniformly into the box less half the stroke on every side.
        readonly property real inset_width: Math.max(0, width - 1.5)
        readonly property real inset_height: Math.max(0, height - 1.5)
        readonly property real fit: Math.min(inset_width / 1000, inset_height / 100)

        // The curve's box, with the stroke's half width of margin all round, placed on whole
        // pixels (its picture is drawn unscaled) with the fraction moved into its origin.
        readonly property real curve_x: (inset_width - 1000 * fit) / 2
        readonly property real curve_y: (inset_height - 100 * fit) / 2
        CurvePath {
            objectName: "core_curve"
            x: Math.floor(curve_box.curve_x)
            y: Math.floor(curve_box.curve_y)
            width: Math.ceil(1000 * curve_box.fit + 1.5 + curve_box.curve_x - x)
            height: Math.ceil(100 * curve_box.fit + 1.5 + curve_box.curve_y - y)
            origin: Qt.point(0.75 + curve_box.curve_x - x, 0.75 + curve_box.curve_y - y)
            path_scale: Qt.size(curve_box.fit, curve_box.fit)
            line_path: bar.curve
            stroke_color: bar.curve_colour
            stroke_width: 1.5
        }
    }

    StaticText {
        id: frequency_text
        objectName: "core_frequency_text"
        figures: true
        x: 12
        y: curve_box.y + curve_box.height + 6
        width: bar.inner_width
        text: bar.frequency
        font.family: Theme.mono_font_family
        font.pixelSize: 10
        color: Theme.text_muted
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
