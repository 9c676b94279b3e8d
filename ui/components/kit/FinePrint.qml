import QtQuick

// The fine print at the foot of a card (an explanation, the journal's note): 10 px in the muted
// text colour. Wrapping and elision stay the user's choice.
StaticText {
    font.pixelSize: 10
    color: Theme.text_muted
}
