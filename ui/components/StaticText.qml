import QtQuick

// A text element as every component draws it: plain text, never rich text (the texts can carry
// firmware strings, device names or messages), exposed to accessibility as static text labelled
// with its own text. Components set size, weight, colour, wrapping and elision themselves.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
