import QtQuick
import Velarin.Components

// The keyboard-backlight card of the Devices page: a heading and subtitle with the level badge at
// the right, the drawn keyboard, the level and Refresh buttons with the name of the interface that
// answered, the state note and the fixed support note, stacked 14 px apart inside 20 px of
// padding. The page binds every input and places the card; the card only shows its inputs and
// raises `step_clicked` and `refresh_clicked` when its buttons are activated (the level button
// only while `available`). The keyboard reads the Backlight global itself.
//
// "Lit" below means available with a level above 0: the card's border, the badge and its text
// then take the backlight's colours.
Rectangle {
    id: card

    property bool available: false
    property int level: 0
    property string title: ""
    property string subtitle: ""
    property string level_text: ""
    property string action_text: ""
    property string refresh_text: ""
    property string interface_text: ""
    property string source: ""
    property string note: ""
    property string support_note: ""

    readonly property bool source_shown: source !== ""
    readonly property bool lit: available && level > 0

    signal step_clicked()
    signal refresh_clicked()

    implicitWidth: 40 + Math.max(header.implicitWidth, keyboard.implicitWidth, button_row.implicitWidth)
    implicitHeight: support_text.y + support_text.height + 20

    color: Theme.panel_fill
    radius: 16
    border.width: 1
    border.color: lit ? Theme.key_low_fill : Theme.glass_border

    // Heading column on the left, taking what the badge leaves; the badge, 30 px high, at the
    // top right. As high as the heading column, 30 px at least.
    Item {
        id: header
        objectName: "backlight_header"
        x: 20
        y: 20
        width: card.width - 40
        height: Math.max(title_column.height, 30)
        implicitWidth: Math.max(title_text.implicitWidth, subtitle_text.implicitWidth) + 12 + badge.width

        Item {
            id: title_column
            objectName: "backlight_title_column"
            width: header.width - 12 - badge.width
            height: title_text.height + 4 + subtitle_text.height

            // One line: neither wrapped nor elided.
            StaticText {
                id: title_text
                objectName: "backlight_title_text"
                width: title_column.width
                text: card.title
                font.pixelSize: 17
                font.weight: 600
                color: Theme.contrast
            }
            NoteText {
                id: subtitle_text
                objectName: "backlight_subtitle_text"
                y: title_text.height + 4
                width: title_column.width
                text: card.subtitle
                wrapMode: Text.WordWrap
            }
        }

        Rectangle {
            id: badge
            objectName: "level_badge"
            x: header.width - width
            width: Math.ceil(badge_text.implicitWidth) + 24
            height: 30
            radius: 8
            border.width: 1
            color: card.lit ? Theme.key_off_fill : Theme.card_background
            border.color: card.lit ? Theme.key_off_border : Theme.border

            StaticText {
                id: badge_text
                objectName: "level_badge_text"
                x: 12
                width: badge.width - 24
                height: 30
                text: card.level_text
                font.pixelSize: 11
                font.weight: 600
                verticalAlignment: Text.AlignVCenter
                color: !card.available ? Theme.text_muted : card.level > 0 ? Theme.amber : Theme.text
            }
        }
    }

    KeyboardView {
        id: keyboard
        objectName: "keyboard_view"
        x: 20
        y: header.y + header.height + 14
        width: card.width - 40
        height: implicitHeight
    }

    // The buttons at their natural widths from the left, then the interface line; the line keeps
    // its place while it is hidden (no source), so hiding it moves nothing.
    WeightedRow {
        id: button_row
        objectName: "backlight_button_row"
        x: 20
        y: keyboard.y + keyboard.height + 14
        width: card.width - 40
        height: Math.max(36, implicitHeight)
        spacing: 10
        fill: false

        ActionButton {
            id: level_button
            objectName: "level_button"
            primary: true
            available: card.available
            text: card.action_text
            ring_name: "BacklightActionFocusRing"
            repeat_activates: false
            readonly property real minimum_width: 32 + Math.ceil(Math.min(level_metrics.advanceWidth, ellipsis.advanceWidth))
            onClicked: card.step_clicked()
        }
        ActionButton {
            id: refresh_button
            objectName: "refresh_button"
            text: card.refresh_text
            ring_name: "DevicesRefreshFocusRing"
            readonly property real minimum_width: 32 + Math.ceil(Math.min(refresh_metrics.advanceWidth, ellipsis.advanceWidth))
            onClicked: card.refresh_clicked()
        }
        Item {
            id: interface_cell
            objectName: "interface_cell"
            implicitWidth: Math.ceil(interface_text.implicitWidth)
            implicitHeight: interface_text.implicitHeight
            height: button_row.height

            CaptionText {
                id: interface_text
                objectName: "interface_line"
                visible: card.source_shown
                width: interface_cell.width
                height: interface_cell.height
                text: card.interface_text + " · " + card.source
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    StaticText {
        id: note_text
        objectName: "backlight_note_text"
        x: 20
        y: button_row.y + button_row.height + 14
        width: card.width - 40
        text: card.note
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        color: card.available ? Theme.text : Theme.text_muted
    }
    StaticText {
        id: support_text
        objectName: "backlight_support_text"
        x: 20
        y: note_text.y + note_text.height + 14
        width: card.width - 40
        text: card.support_note
        font.pixelSize: 10
        wrapMode: Text.WordWrap
        color: Theme.text_faint
    }

    // What the button labels can shrink to when the row is short: "…" or the label, the narrower.
    TextMetrics { id: ellipsis; font.pixelSize: 13; font.weight: 600; text: "…" }
    TextMetrics { id: level_metrics; font: ellipsis.font; text: card.action_text }
    TextMetrics { id: refresh_metrics; font: ellipsis.font; text: card.refresh_text }
}
