import QtQuick
import Velarin.Components
import QtQuick.Layouts

// The card of one live quantity: a small title, a subtitle and a large value in its header, a
// curve with its shaded area over three grid lines and two scale labels in its chart, and a
// footnote at its foot. It shows only what its record says.
//
// The card's required properties are the fields of one metric record (a StatCard row,
// row_records.hpp): the texts line_path, subtitle, footnote, full_footnote (the footnote whole,
// shown under the pointer), area_path, kind, title, scale_top, scale_bottom and value, and the
// number reading, which the card does not show. A repeater over a
// StatCardModel fills them from the row's roles; a field the card lacks or misnames is an error
// at creation, not an empty text. Both paths are SVG path data
// in a box 1000 wide and 100 high, y = 0 at the top, mapped onto the chart with x and y scaled
// apart. `kind` picks the curve colours: "cpu" salmon, "ram" and "freq" azure, "gpu" and "temp"
// green, anything else amber; the line follows the appearance, the area's gradient (the dark
// colour at 35 % at the top of the chart and 8 % at its bottom, whatever its height) does not.
//
// The title is drawn whole, even where the value leaves it too little room. With `fit_title` (for
// cards that share a narrow row, the Thermal page's three) the value gives way first: it is drawn
// smaller, down to 12 px and centred in its usual height, so that the title shows whole on one
// line 8 px short of it. A title still too long beside the smallest value wraps onto a second
// line (the header grows, the chart gives up the height), and what the two lines cannot hold is
// cut with an ellipsis and shows in full in a tooltip under the pointer. Cards of one row set
// `title_lines` to the most lines any of their titles takes, so that their headers match.
Rectangle {
    id: root

    // The StatCard record.
    required property string line_path
    required property string subtitle
    required property string footnote
    required property string full_footnote
    required property string area_path
    required property string kind
    required property string title
    required property string scale_top
    required property string scale_bottom
    required property string value
    required property real reading
    property bool fit_title: false
    // False while the card's chart and footnote are out of view (a page scrolled away from
    // them): they keep what they show, and show the record's latest as soon as they are back in
    // view. The header always follows the record.
    property bool chart_live: true
    // Where the chart starts, in the card.
    readonly property real chart_top: content.y + chart.y
    // The colour the card stands on: the window's background, where every page puts its cards.
    property color backdrop: Theme.window_background

    // With fit_title: the value's smallest size, and its width (from its natural width at 28 px
    // down to its width at that size) leaving the title its natural width.
    readonly property int value_floor: 12
    FontMetrics {
        id: value_metrics
        font: value_text.font
    }
    // Measured only with fit_title: the value changes every second, and no other card needs it.
    TextMetrics {
        id: value_advance
        font: value_text.font
        text: root.fit_title ? value_text.text : ""
    }
    readonly property real value_width: {
        const natural = Math.ceil(value_advance.advanceWidth);
        const smallest = Math.ceil(value_advance.advanceWidth * value_floor / 28);
        // Whole pixels, as the row lays its cells out.
        const beside_title = Math.floor(width - 2 * Theme.card_padding - Math.ceil(title_advance.advanceWidth) - 8);
        return Math.min(natural, Math.max(smallest, beside_title));
    }
    // The title wraps when it does not fit beside the value at its smallest; its height is given
    // here, since a text that elides lays itself out in the height it is given.
    readonly property bool title_wraps: fit_title && Math.ceil(title_advance.advanceWidth)
                                        > width - 2 * Theme.card_padding - value_width - 8
    // With fit_title: the lines the title's cell is given, at least its own (1 or 2). Cards that
    // share a row give each the most any of them needs, so that their headers and charts line up
    // whichever titles wrap.
    property int title_lines: 1
    readonly property int title_cell_lines: Math.max(title_wraps ? 2 : 1, Math.min(title_lines, 2))
    FontMetrics {
        id: title_metrics
        font: title_text.font
    }
    TextMetrics {
        id: title_advance
        font: title_text.font
        text: title_text.text
    }

    readonly property color line_colour: kind === "cpu" ? Theme.salmon
                                        : kind === "ram" || kind === "freq" ? Theme.azure
                                        : kind === "gpu" || kind === "temp" ? Theme.green
                                                                           : Theme.amber
    readonly property string area_rgb: kind === "cpu" ? "ff8a72"
                                      : kind === "ram" || kind === "freq" ? "4da3ff"
                                      : kind === "gpu" || kind === "temp" ? "35d07f"
                                                                         : "ffb020"

    // The chart takes all the height beyond the header and the footnote, at least 54 px.
    implicitHeight: 2 * Theme.card_padding + header.implicitHeight + 10 + 54 + 10 + footnote.implicitHeight
    implicitWidth: Math.max(header.implicitWidth, footnote.implicitWidth) + 2 * Theme.card_padding
    Layout.minimumHeight: implicitHeight
    Layout.fillHeight: true
    Layout.fillWidth: true

    color: Theme.panel_fill
    border.width: 1
    border.color: Theme.glass_border
    radius: 16

    ColumnLayout {
        id: content
        x: Theme.card_padding
        y: Theme.card_padding
        width: root.width - 2 * Theme.card_padding
        height: root.height - 2 * Theme.card_padding
        spacing: 10

        // The header's cell, as wide as the column and as high as the header. A value of another
        // width moves the header's parts (the title's column gives or takes the room it needs);
        // the cell's natural width stays, so that the card is not laid out again for it.
        Item {
            objectName: "header_cell"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitHeight: header.implicitHeight

            // The title's column on the left at its natural height, centred in the header's, and
            // the value's cell at the top right at its natural size; the column is as wide as its
            // texts, at most the width the value leaves (the secondary line is elided to fit
            // there), so that a value of another width moves the value alone and lays nothing out
            // again while the texts fit beside it. Placed by bindings, not by a row layout: a
            // layout whose cell changed width lays itself out in the next frame, and a layout in a
            // frame has Qt draw one more frame after it.
            Item {
                id: header
                objectName: "header"
                width: parent.width
                height: parent.height
                implicitWidth: left_column.implicitWidth + value_cell.implicitWidth
                implicitHeight: Math.max(left_column.implicitHeight, value_cell.implicitHeight)

                ColumnLayout {
                    id: left_column
                    objectName: "left_column"
                    y: Math.round((header.height - height) / 2)
                    width: Math.min(implicitWidth, Math.max(0, header.width - value_cell.width))
                    height: implicitHeight
                    spacing: 3

                    // The title's cell: one line, or two while the title wraps (with fit_title).
                    Item {
                        objectName: "title_cell"
                        Layout.fillWidth: true
                        Layout.rightMargin: root.fit_title ? 8 : 0
                        implicitWidth: title_text.implicitWidth
                        implicitHeight: !root.fit_title ? title_text.implicitHeight
                                                        : root.title_cell_lines * Math.ceil(title_metrics.height)

                        EyebrowText {
                            id: title_text
                            objectName: "title"
                            width: parent.width
                            height: parent.height
                            text: root.title
                            font.pixelSize: 10
                            elide: root.fit_title ? Text.ElideRight : Text.ElideNone
                            wrapMode: root.title_wraps ? Text.WordWrap : Text.NoWrap
                            maximumLineCount: root.title_wraps ? 2 : 1

                            ElisionHint {
                                texts: [title_text]
                            }
                        }
                    }
                    StaticText {
                        objectName: "subtitle"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: root.subtitle
                        font.family: Theme.mono_font_family
                        font.pixelSize: 12
                        color: Theme.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                // The value's cell: its natural width, or with fit_title the width left to it, in
                // which the value is drawn smaller when it must, centred in its usual height.
                Item {
                    id: value_cell
                    objectName: "value_cell"
                    x: Math.max(0, header.width - width)
                    width: implicitWidth
                    height: implicitHeight
                    implicitWidth: root.fit_title ? root.value_width : value_text.implicitWidth
                    implicitHeight: root.fit_title ? Math.ceil(value_metrics.height) : value_text.implicitHeight

                    StaticText {
                        id: value_text
                        objectName: "value"
                        figures: true
                        width: parent.width
                        height: parent.height
                        text: root.value
                        font.family: Theme.mono_font_family
                        font.pixelSize: 28
                        font.weight: 600
                        fontSizeMode: root.fit_title ? Text.HorizontalFit : Text.FixedSize
                        minimumPixelSize: root.value_floor
                        color: Theme.contrast
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: root.fit_title ? Text.AlignVCenter : Text.AlignTop
                    }
                }
            }
        }

        Item {
            id: chart
            objectName: "chart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 54

            Rectangle {
                objectName: "grid_top"
                y: 0
                width: chart.width
                height: 1
                color: Theme.border
            }
            Rectangle {
                objectName: "grid_middle"
                y: chart.height * 0.5
                width: chart.width
                height: 1
                color: Theme.border
            }
            Rectangle {
                objectName: "grid_bottom"
                y: chart.height - 1
                width: chart.width
                height: 1
                color: Theme.border
            }

            // The curve: its area and line, drawn with a pixel of margin all round so that the
            // line shows whole on the chart's edges.
            CurvePath {
                id: curve
                objectName: "curve"
                x: -1
                y: -1
                width: chart.width + 2
                height: chart.height + 2
                origin: Qt.point(1, 1)
                path_scale: Qt.size(chart.width / 1000, chart.height / 100)
                // The gradient spans the chart's whole height whatever that is.
                fill_top: "#59" + root.area_rgb
                fill_bottom: "#14" + root.area_rgb
                fill_span: chart.height
                stroke_color: root.line_colour
                stroke_width: 1.5
                // Opaque, with the grid drawn in: a new curve redraws only the chart. Its
                // background is the card's fill over what the card stands on.
                background: Qt.tint(root.backdrop, root.color)
                grid_color: Theme.border
                grid_rows: [0, chart.height * 0.5, chart.height - 1]
            }

            StaticText {
                id: scale_top
                objectName: "scale_top"
                figures: true
                x: 0
                y: 3
                width: chart.width - 6
                font.family: Theme.mono_font_family
                font.pixelSize: 9
                color: Theme.text_muted
                horizontalAlignment: Text.AlignRight
            }
            StaticText {
                id: scale_bottom
                objectName: "scale_bottom"
                figures: true
                x: 0
                y: chart.height - 14
                width: chart.width - 6
                font.family: Theme.mono_font_family
                font.pixelSize: 9
                color: Theme.text_muted
                horizontalAlignment: Text.AlignRight
            }
        }

        // The footnote's cell, as wide as the column and as high as the footnote. The footnote's
        // natural width follows the figures it holds; the cell's does not, so that a new figure
        // does not lay the card out again.
        Item {
            objectName: "footnote_cell"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitHeight: footnote.implicitHeight

            CaptionText {
                id: footnote
                objectName: "footnote"
                width: parent.width
                height: parent.height
                elide: Text.ElideRight
                maximumLineCount: 1

                // A cut footnote (a reading's failure, say) shows whole under the pointer, also
                // when the program shortened it (full_footnote).
                ElisionHint {
                    objectName: "footnote_hint"
                    texts: [footnote]
                    whole_text: root.full_footnote
                }
            }
        }
    }

    // The chart's and the footnote's texts, written while they are in view (chart_live).
    Binding {
        target: curve
        property: "area_path"
        value: root.area_path
        when: root.chart_live
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: curve
        property: "line_path"
        value: root.line_path
        when: root.chart_live
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: scale_top
        property: "text"
        value: root.scale_top
        when: root.chart_live
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: scale_bottom
        property: "text"
        value: root.scale_bottom
        when: root.chart_live
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: footnote
        property: "text"
        value: root.footnote
        when: root.chart_live
        restoreMode: Binding.RestoreNone
    }
}
