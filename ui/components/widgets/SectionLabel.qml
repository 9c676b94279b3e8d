import QtQuick

// The small caption above a group of controls. The upper case comes from the texts themselves;
// the page sets the text and the position.
StaticText {
    font.pixelSize: 11
    font.weight: 600
    font.letterSpacing: 1.5
    color: Theme.text_muted
}
