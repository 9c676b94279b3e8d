import QtQuick

// The muted note of a page or a card (a section's note, a status line, a note under a card's
// controls): 12 px in the muted text colour. Wrapping and elision stay the user's choice.
StaticText {
    font.pixelSize: 12
    color: Theme.text_muted
}
