import QtQuick

// A caption under a block (a result line, how a figure is read, where values come from): 11 px in
// the muted text colour. Wrapping and elision stay the user's choice.
StaticText {
    font.pixelSize: 11
    color: Theme.text_muted
}
