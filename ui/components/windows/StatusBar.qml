import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The main window's bottom band, 30 px high: a 1 px top line, the unofficial-project tagline
// 16 px from the left and the version ending 16 px from the right.
Rectangle {
    id: bar

    implicitHeight: 30
    color: Theme.panel_fill

    Rectangle {
        objectName: "status_bar_line"
        x: 0
        y: 0
        width: bar.width
        height: 1
        color: Theme.border
    }

    RowLayout {
        x: 16
        width: Math.max(0, bar.width - 32)
        height: 30
        spacing: 0

        StaticText {
            objectName: "tagline"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            text: Texts.unofficial_tagline
            font.pixelSize: 11
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        StaticText {
            objectName: "status_version"
            Layout.preferredHeight: 30
            text: Texts.version_label
            font.family: Theme.mono_font_family
            font.pixelSize: 10
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
        }
    }
}
