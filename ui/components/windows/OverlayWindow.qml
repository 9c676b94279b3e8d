import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Velarin.Components

// The always-on-top monitoring overlay: a frameless 236 x 208 window, all of it one rounded card
// with an accent strip along its top edge, the title line and six readouts (frames per second,
// processor, memory and graphics load, processor temperature, power). It has globals of its own
// (its Theme and the seven overlay labels of its Texts) and holds no logic: the shell writes the
// six values, shows, hides and places it.
//
// It never takes the pointer or the keyboard: clicks go through to the windows beneath it, it is
// not activated when shown and it has no taskbar entry. Its title is its own, never the main
// window's "Velarin", which a later start of the program looks for.
Window {
    id: overlay
    objectName: "overlay_window"

    property string fps_text: "—"
    property string cpu_text: "—"
    property string memory_text: "—"
    property string gpu_text: "—"
    property string temperature_text: "—"
    property string power_text: "—"

    title: "Velarin · " + Texts.overlay_title
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowTransparentForInput
           | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: 236
    height: 208
    minimumWidth: Math.max(236, column.implicitWidth + 28)
    minimumHeight: Math.max(208, column.implicitHeight + 28)

    Rectangle {
        objectName: "overlay_card"
        x: 0
        y: 0
        width: overlay.width
        height: overlay.height
        radius: 16
        color: Theme.card_background
        border.width: 1
        border.color: Theme.accent_glow
    }

    // Over the card, not clipped to its corners.
    Rectangle {
        objectName: "overlay_strip"
        x: 0
        y: 0
        width: overlay.width
        height: 3
        radius: 2
        color: Theme.accent
    }

    ColumnLayout {
        id: column
        x: 14
        y: 15
        width: overlay.width - 28
        height: overlay.height - 28
        spacing: 9

        RowLayout {
            objectName: "overlay_title_line"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 7

            Rectangle {
                objectName: "overlay_dot"
                Layout.preferredWidth: 6
                Layout.minimumWidth: 6
                Layout.maximumWidth: 6
                Layout.preferredHeight: 6
                Layout.alignment: Qt.AlignVCenter
                radius: 3
                color: Theme.accent
            }
            StaticText {
                objectName: "overlay_title"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: Texts.overlay_title
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 1.5
                color: Theme.accent
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
            }
        }

        OverlayReadout {
            objectName: "overlay_fps"
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: Texts.overlay_fps_label
            value: overlay.fps_text
        }
        OverlayReadout {
            objectName: "overlay_cpu"
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: Texts.overlay_cpu_label
            value: overlay.cpu_text
        }
        OverlayReadout {
            objectName: "overlay_memory"
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: Texts.overlay_memory_label
            value: overlay.memory_text
        }
        OverlayReadout {
            objectName: "overlay_gpu"
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: Texts.overlay_gpu_label
            value: overlay.gpu_text
        }
        OverlayReadout {
            objectName: "overlay_temperature"
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: Texts.overlay_temperature_label
            value: overlay.temperature_text
        }
        OverlayReadout {
            objectName: "overlay_power"
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: Texts.overlay_power_label
            value: overlay.power_text
        }
    }
}
