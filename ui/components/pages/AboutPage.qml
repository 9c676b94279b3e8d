import QtQuick
import Velarin.Components

// The About page: fixed texts only. Under the page header, the notice card (the version line in
// the monospaced family, the notice that the project is independent and unofficial, what this
// build may change on the machine, where the machine profiles come from) and the contact card
// (where the source code and the issue tracker are found, each after its logo, drawn in the same
// colour in both appearances). The page takes no input but scrolling and raises no callback.
PageScaffold {
    id: page
    objectName: "about_page"
    index: Pages.About

    body: column

    // One contact line: an 18 x 18 logo (an SVG drawing on a 24 x 24 grid), 10 px of space, then
    // the text on one line, centred on the row's height.
    component ContactRow: Item {
        id: contact

        property string logo: ""
        property alias text: contact_text.text

        height: Math.max(18, contact_text.implicitHeight)

        Image {
            objectName: "contact_logo"
            width: 18
            height: 18
            sourceSize.width: 18
            sourceSize.height: 18
            source: "data:image/svg+xml;utf8," + encodeURIComponent(contact.logo)
            Accessible.role: Accessible.Graphic
        }
        StaticText {
            id: contact_text
            objectName: "contact_text"
            x: 28
            width: Math.max(0, Math.min(implicitWidth, contact.width - 28))
            height: contact.height
            font.family: Theme.font_family
            font.pixelSize: 14
            font.weight: 600
            font.letterSpacing: -0.2
            color: Theme.contrast
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    Column {
        id: column
        objectName: "content_column"
        spacing: 16

        PageHeader {
            objectName: "page_header"
            width: column.width
            eyebrow: "VELARIN"
            title: Texts.about_title
            subtitle: Texts.about_subtitle
        }

        CardPanel {
            id: notice_card
            objectName: "notice_card"
            width: column.width
            height: notice_texts.implicitHeight + 40

            Column {
                id: notice_texts
                x: 20
                y: 20
                width: Math.max(0, notice_card.width - 40)
                spacing: 12

                StaticText {
                    objectName: "version_label"
                    width: notice_texts.width
                    text: Texts.version_label
                    font.family: Theme.mono_font_family
                    font.pixelSize: 13
                    color: Theme.text
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                StaticText {
                    objectName: "about_disclaimer"
                    width: notice_texts.width
                    text: Texts.about_disclaimer
                    font.pixelSize: 13
                    color: Theme.text
                    wrapMode: Text.WordWrap
                }
                NoteText {
                    objectName: "read_only_scope_note"
                    width: notice_texts.width
                    text: Texts.read_only_scope_note
                    wrapMode: Text.WordWrap
                }
                NoteText {
                    objectName: "about_profiles_note"
                    width: notice_texts.width
                    text: Texts.about_profiles_note
                    wrapMode: Text.WordWrap
                }
            }
        }

        CardPanel {
            id: contact_card
            objectName: "contact_card"
            width: column.width
            height: contact_rows.implicitHeight + 40

            Column {
                id: contact_rows
                x: 20
                y: 20
                width: Math.max(0, contact_card.width - 40)
                spacing: 12

                // Angle brackets and a slash: the source code.
                ContactRow {
                    objectName: "source_code_contact"
                    width: contact_rows.width
                    logo: "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path fill='#ef7d63' "
                          + "d='M7 6.5L1.5 12L7 17.5L8.5 16L4.5 12L8.5 8ZM17 6.5L22.5 12L17 17.5L15.5 16L19.5 12L15.5 8Z"
                          + "M13.2 5L15 5.5L10.8 19L9 18.5Z'/></svg>"
                    text: Texts.source_code_contact
                }
                // A ring with an exclamation mark: the issue tracker.
                ContactRow {
                    objectName: "issue_tracker_contact"
                    width: contact_rows.width
                    logo: "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path fill='#ef7d63' "
                          + "fill-rule='evenodd' d='M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20ZM12 4a8 8 0 1 1 0 16"
                          + "a8 8 0 1 1 0-16Z'/><rect fill='#ef7d63' x='11' y='6.5' width='2' height='7.5' rx='1'/>"
                          + "<circle fill='#ef7d63' cx='12' cy='17' r='1.3'/></svg>"
                    text: Texts.issue_tracker_contact
                }
            }
        }
    }
}
