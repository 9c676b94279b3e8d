import QtQuick
import Velarin.Components

// The Devices page: the keyboard backlight card with its drawn keyboard and its two buttons, the
// PnP devices heading, the card of the page section's detail rows (the devices in error) and that
// section's note, whose place stays while it is empty, so nothing moves when it appears.
//
// The keyboard reads the Backlight global. The page's only actions are the window's callbacks: the
// level button raises `keyboard_backlight_step`, the Refresh button `refresh_devices`. The first
// backlight read when the page opens is the window's page-selection handler's, not the page's.
PageScaffold {
    id: page
    objectName: "devices_page"

    index: Pages.Devices
    body: column

    readonly property bool has_note: section !== null && section.note !== ""

    Column {
        id: column
        objectName: "devices_column"
        spacing: 16

        PageHeader {
            objectName: "page_header"
            width: page.column_width
            eyebrow: Texts.hardware_heading
            title: page.window.nav_label(page.index)
            subtitle: Texts.devices_subtitle
        }

        BacklightCard {
            objectName: "backlight_card"
            width: page.column_width
            height: implicitHeight
            available: page.window.backlight_available
            level: page.window.backlight_level
            level_text: page.window.backlight_level_text
            action_text: page.window.backlight_button_text
            source: page.window.backlight_source
            note: page.window.backlight_note
            title: Texts.backlight_heading
            subtitle: Texts.backlight_subtitle
            refresh_text: Texts.refresh_label
            interface_text: Texts.interface_label
            support_note: Texts.backlight_support_note
            onStep_clicked: page.window.keyboard_backlight_step()
            onRefresh_clicked: page.window.refresh_devices()
        }

        SectionLabel {
            objectName: "pnp_heading"
            width: page.column_width
            text: Texts.pnp_devices_heading
        }

        DetailCard {
            objectName: "detail_card"
            width: page.column_width
            height: implicitHeight
            rows: page.section ? page.section.rows : null
            row_name: "DevicesDetailRow"
        }

        // The note's place stays measured while the note is hidden.
        Item {
            objectName: "section_note_place"
            width: page.column_width
            height: section_note.height

            NoteText {
                id: section_note
                objectName: "section_note"
                visible: page.has_note
                width: page.column_width
                text: page.section ? page.section.note : ""
                wrapMode: Text.WordWrap
            }
        }
    }
}
