import QtQuick

// The small spaced-out heading over a block (a page's eyebrow, a card's or a tile's title): 11 px,
// weight 600, letters 1.5 px apart, in the muted text colour. A user may set another size or
// colour; wrapping and elision stay its choice.
StaticText {
    font.pixelSize: 11
    font.weight: 600
    font.letterSpacing: 1.5
    color: Theme.text_muted
}
