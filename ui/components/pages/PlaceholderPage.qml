import QtQuick
import Velarin.Components

// The page of the BIOS, Profiles and Stability entries: values read from the machine at start,
// read-only. Under the page header (the label of the selected navigation entry as title), the
// card of that entry's section rows (PlaceholderDetailRow) and the section's note, whose place
// stays while it is empty. An index with no navigation entry gives an empty title, one with no
// section an empty card and no note.
//
// The window keeps one instance while page_index moves between these entries: title, rows and note
// change in place, without a new entrance and without moving the scroll position. The page has
// no control; it only scrolls.
PageScaffold {
    id: page
    objectName: "placeholder_page"

    index: window.page_index
    body: column

    readonly property string note: section ? section.note : ""

    Column {
        id: column
        objectName: "content_column"
        spacing: 16

        PageHeader {
            objectName: "page_header"
            width: column.width
            eyebrow: Texts.product_name
            title: page.window.nav_label(page.index)
            subtitle: Texts.read_only_values_subtitle
        }

        DetailCard {
            objectName: "detail_card"
            width: column.width
            height: implicitHeight
            rows: page.section ? page.section.rows : null
            row_name: "PlaceholderDetailRow"
        }

        // The note's place, kept while the note is empty and hidden.
        Item {
            objectName: "note_place"
            width: column.width
            height: note_caption.implicitHeight

            NoteText {
                id: note_caption
                objectName: "note_caption"
                width: column.width
                visible: page.note !== ""
                text: page.note
                wrapMode: Text.WordWrap
            }
        }
    }
}
