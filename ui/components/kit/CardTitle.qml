import QtQuick

// The title line inside a card (alerts, slowdown verdict, compatibility matrix): 12 px semibold in
// the contrast colour. Wrapping and elision stay the user's choice.
StaticText {
    font.pixelSize: 12
    font.weight: 600
    color: Theme.contrast
}
