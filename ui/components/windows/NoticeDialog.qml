import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The first-run notice, drawn over the whole main window until the user confirms it: a 90 %
// black backdrop that swallows every press, and a 600 px card with the title, the disclaimer,
// the "I understand" switch and the Continue button.
//
// The switch takes keyboard focus by Tab and Space turns it, so the keyboard alone gets through:
// Tab, Space, Tab, Return. Continue works only while the switch is on: a click, or Space or
// Return while its focus area has keyboard focus, raises the window's `acknowledge_notice` once; the shell then sets
// `notice_acknowledged` and the window drops the dialog. While the switch is off the button is
// drawn disabled and its keys travel on. The card keeps its preferred height, centred between
// 40 px margins (40 px from the top when it does not fit), and overflows a too small window.
Item {
    id: dialog

    property MainWindowSurface main_window: null

    readonly property real card_height: card_column.implicitHeight + 56
    readonly property bool understood: understood_switch.checked

    // The backdrop and its input area, which takes every press and does nothing with it.
    Rectangle {
        objectName: "backdrop"
        width: dialog.width
        height: dialog.height
        color: Theme.shadow

        MouseArea {
            objectName: "backdrop_input"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }

    Item {
        objectName: "card_holder"
        x: 40
        y: 40 + Math.max(0, dialog.height - 80 - dialog.card_height) / 2
        width: Math.max(0, dialog.width - 80)
        height: dialog.card_height

        Rectangle {
            id: card
            objectName: "card"
            x: Math.max(0, dialog.width - 680) / 2
            width: 600
            height: dialog.card_height
            radius: 16
            color: Theme.panel_fill
            border.width: 1
            border.color: Theme.glass_border

            Rectangle {
                objectName: "accent_bar"
                width: 600
                height: 3
                radius: 2
                color: Theme.accent
            }

            ColumnLayout {
                id: card_column
                x: 28
                y: 28
                width: 544
                spacing: 14

                StaticText {
                    objectName: "notice_title"
                    Layout.preferredWidth: 544
                    text: Texts.notice_title
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.contrast
                    wrapMode: Text.WordWrap
                }
                StaticText {
                    objectName: "notice_body"
                    Layout.preferredWidth: 544
                    text: Texts.notice_body
                    font.pixelSize: 13
                    color: Theme.text
                    wrapMode: Text.WordWrap
                }
                ToggleSwitch {
                    id: understood_switch
                    objectName: "understood_switch"
                    Layout.preferredWidth: 544
                    Layout.preferredHeight: implicitHeight
                    text: Texts.notice_understood_label
                }
                Item {
                    objectName: "button_row"
                    Layout.preferredWidth: 544
                    Layout.preferredHeight: 36

                    ContinueButton {
                        id: continue_button
                        objectName: "continue_button"
                        x: Math.max(0, 544 - width)
                        enabled_look: dialog.understood
                        onActivated: {
                            if (dialog.understood && dialog.main_window)
                                dialog.main_window.acknowledge_notice();
                        }
                    }
                }
            }
        }
    }
}
