import QtQuick
import QtQuick.Layouts

// One readout line of the overlay: the muted label on the left, taking what the value leaves, and
// the value in the monospaced face at its natural width on the right, cut with an ellipsis when
// it does not fit beside the label. Both fill the line's height and centre their text.
Item {
    id: readout

    property string label: ""
    property string value: ""

    implicitWidth: label_text.implicitWidth + 12 + value_text.implicitWidth
    implicitHeight: Math.max(label_text.implicitHeight, value_text.implicitHeight)

    RowLayout {
        anchors.fill: parent
        spacing: 12

        StaticText {
            id: label_text
            objectName: "overlay_label"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: implicitWidth
            text: readout.label
            font.family: Theme.font_family
            font.pixelSize: 12
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            maximumLineCount: 1
        }
        StaticText {
            id: value_text
            objectName: "overlay_value"
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            Layout.maximumWidth: Math.max(0, readout.width - label_text.implicitWidth - 12)
            text: readout.value
            font.family: Theme.mono_font_family
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
