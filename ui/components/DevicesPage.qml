import QtQuick

// The Devices page (page 6): under the page header, the keyboard backlight card with its drawn
// keyboard and its two buttons, the PnP devices heading, the card of section 6's detail rows (the
// devices in error) and that section's note, one column 30 px in from the page's edges with 16 px
// between blocks. The note keeps its place while it is empty, so nothing moves when it appears.
//
// The page reads the window's backlight properties and section 6 of `source_rows`; the keyboard
// reads the Backlight global. Its only actions are the window's callbacks: the level button raises
// `keyboard_backlight_step`, the Refresh button `refresh_devices`. The first backlight read when the
// page opens is the window's page-selection handler's, not the page's.
PageScaffold {
    id: page
    objectName: "devices_page"

    readonly property MainWindowSurface w: main_window
    readonly property var section: w && w.source_rows && w.source_rows.count > 6 ? w.source_rows.records[6] : null
    readonly property bool has_note: section !== null && section.note !== ""
    // W - 296: the page less its 30 px paddings.
    readonly property real block_width: content_width - 60

    content_height: 30 + column.implicitHeight + 30

    Column {
        id: column
        objectName: "devices_column"
        x: 30
        y: 30
        width: page.block_width
        spacing: 16

        PageHeader {
            objectName: "page_header"
            width: page.block_width
            eyebrow: Texts.hardware_heading
            title: page.w ? page.w.nav_label(6) : ""
            subtitle: Texts.devices_subtitle
        }

        BacklightCard {
            objectName: "backlight_card"
            width: page.block_width
            height: implicitHeight
            available: page.w ? page.w.backlight_available : false
            level: page.w ? page.w.backlight_level : 0
            level_text: page.w ? page.w.backlight_level_text : ""
            action_text: page.w ? page.w.backlight_button_text : ""
            source: page.w ? page.w.backlight_source : ""
            note: page.w ? page.w.backlight_note : ""
            title: Texts.backlight_heading
            subtitle: Texts.backlight_subtitle
            refresh_text: Texts.refresh_label
            interface_text: Texts.interface_label
            support_note: Texts.backlight_support_note
            onStep_clicked: if (page.w) page.w.keyboard_backlight_step()
            onRefresh_clicked: if (page.w) page.w.refresh_devices()
        }

        SectionLabel {
            objectName: "pnp_heading"
            width: page.block_width
            text: Texts.pnp_devices_heading
        }

        DetailCard {
            objectName: "detail_card"
            width: page.block_width
            height: implicitHeight
            rows: page.section ? page.section.rows : null
            row_name: "DevicesDetailRow"
        }

        // The note's place stays measured while the note is hidden.
        Item {
            objectName: "section_note_place"
            width: page.block_width
            height: section_note.height

            StaticText {
                id: section_note
                objectName: "section_note"
                visible: page.has_note
                width: page.block_width
                text: page.section ? page.section.note : ""
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                color: Theme.text_muted
            }
        }
    }
}
