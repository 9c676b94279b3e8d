import QtQuick

// The notice that stands under a page's header while the program runs read-only: the note
// wrapped at word boundaries in a rounded box of the amber tint with a stronger amber border
// (both fixed, the same in either appearance), 12 px in from every edge of the box. The box is
// as tall as the wrapped note plus 24; the page gives it its width.
//
//     ReadOnlyNotice { Layout.preferredWidth: column.width; text: main_window.read_only_note }
Rectangle {
    id: notice

    property string text: ""

    implicitWidth: note.implicitWidth + 24
    implicitHeight: note.implicitHeight + 24

    color: Theme.blue_tint
    border.width: 1
    border.color: Theme.blue_glow
    radius: 16

    StaticText {
        id: note
        objectName: "read_only_notice_text"
        x: 12
        y: 12
        width: Math.max(0, notice.width - 24)
        text: notice.text
        font.pixelSize: 12
        color: Theme.amber
        wrapMode: Text.WordWrap
    }
}
