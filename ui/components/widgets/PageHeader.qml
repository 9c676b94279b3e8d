import QtQuick

// The three-line heading at the top of a page: a small accent eyebrow line, the page title and a
// muted subtitle, stacked from the top 6 px apart, each as wide as the header. Title and
// subtitle wrap at word boundaries, so the header's preferred height grows with them; the
// texts use the window's default font.
Column {
    id: header

    property string eyebrow: ""
    property string title: ""
    property string subtitle: ""

    spacing: 6

    EyebrowText {
        objectName: "eyebrow"
        width: header.width
        text: header.eyebrow
        font.pixelSize: 10
        color: Theme.accent
    }
    StaticText {
        objectName: "title"
        width: header.width
        text: header.title
        font.pixelSize: 28
        font.weight: 600
        font.letterSpacing: -0.6
        color: Theme.contrast
        wrapMode: Text.WordWrap
    }
    StaticText {
        objectName: "subtitle"
        width: header.width
        text: header.subtitle
        font.pixelSize: 13
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
