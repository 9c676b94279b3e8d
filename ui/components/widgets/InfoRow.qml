import QtQuick
import QtQuick.Layouts

// One labelled value of a list, with where it was read under it and a divider line under the
// row. The row is 48 px high while it has a source and 32 px without one, whatever its content
// asks for; inside a layout it takes the width it is given. A label, value or source cut with an
// ellipsis shows in full in a tooltip while the pointer rests on the row (and is named in full to
// assistive technology).
Item {
    id: row

    property string label: ""
    property string value: ""
    property string source: ""

    readonly property bool has_source: source !== ""

    implicitHeight: has_source ? 48 : 32
    implicitWidth: cells.implicitWidth
    Layout.fillWidth: true
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight

    RowLayout {
        id: cells
        anchors.fill: parent
        spacing: 12

        // A label longer than its 132 px cell is cut with an ellipsis; it neither wraps nor
        // widens the cell.
        CaptionText {
            id: label_text
            objectName: "label"
            Layout.preferredWidth: 132
            Layout.minimumWidth: 132
            Layout.maximumWidth: 132
            Layout.fillHeight: true
            text: row.label
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        // Value and source, centred together in the row's height.
        Column {
            objectName: "value_column"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            StaticText {
                id: value_text
                objectName: "value"
                width: parent.width
                text: row.value
                font.family: Theme.font_family
                font.pixelSize: 13
                font.weight: 500
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            CaptionText {
                id: source_text
                objectName: "source"
                visible: row.has_source
                Accessible.ignored: !row.has_source
                width: parent.width
                text: row.source
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    // The label joins the tooltip only when it is cut itself.
    ElisionHint {
        objectName: "elision_hint"
        texts: label_text.truncated ? [label_text, value_text, source_text] : [value_text, source_text]
    }

    Rectangle {
        objectName: "divider"
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
}
