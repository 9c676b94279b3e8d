import QtQuick

// The page of the BIOS, Profiles and Stability entries (pages 1, 7 and 8): values read from the
// machine at start, read-only. One column 30 px in from the page's edges, blocks 16 px apart and
// packed from the top:
// - the page header: the product name, the label of the selected navigation entry, the
//   read-only subtitle;
// - the detail card: one PlaceholderDetailRow (an InfoRow) per row of the section of that page
//   index in `source_rows`, 12 px tall when the section has none;
// - the section's note, 12 px, wrapped; while the note is empty nothing is drawn, but its place
//   and the spacing before it stay.
// An index with no navigation entry gives an empty title, one with no section an empty card and
// no note.
//
// The window keeps one instance while page_index moves between 1, 7 and 8: title, rows and note
// change in place, without a new entrance and without moving the scroll position. The page has
// no control; it only scrolls.
PageScaffold {
    id: page
    objectName: "placeholder_page"

    readonly property MainWindowSurface w: main_window
    readonly property int index: w ? w.page_index : -1
    // Row `index` of source_rows (its note and its rows model), or null.
    readonly property var section: {
        const sections = w ? w.source_rows : null;
        return sections && index >= 0 && index < sections.count ? sections.records[index] : null;
    }
    readonly property string note: section ? section.note : ""

    content_height: column.implicitHeight + 60

    Column {
        id: column
        objectName: "content_column"
        x: 30
        y: 30
        width: Math.max(0, page.content_width - 60)
        spacing: 16

        PageHeader {
            objectName: "page_header"
            width: column.width
            eyebrow: Texts.product_name
            title: page.w ? page.w.nav_label(page.index) : ""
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

            StaticText {
                id: note_caption
                objectName: "note_caption"
                width: column.width
                visible: page.note !== ""
                text: page.note
                font.pixelSize: 12
                color: Theme.text_muted
                wrapMode: Text.WordWrap
            }
        }
    }
}
