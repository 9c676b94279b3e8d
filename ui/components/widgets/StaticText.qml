import QtQuick

// A text element as every component draws it: plain text, never rich text (the texts can carry
// firmware strings, device names or messages), exposed to accessibility as static text labelled
// with its own text. Components set size, weight, colour, wrapping and elision themselves.
//
// Texts show as typed: the interface font's contextual alternates would draw an x between figures
// ("0x1A2", "1920x1080", "2 x 8") as a multiplication sign, so a text holding one is laid out
// without the font's optional shaping features (the x stays an x; such a text also loses the
// font's kerning, which changes its width by a pixel or two). Every other text is shaped as usual.
//
// `figures` marks a live figure that the program formats itself in the monospace font (a load, a
// power, a clock, with its unit): it is laid out without shaping, which draws such a text exactly
// as shaped (a monospace font has no kerning) for a fraction of the cost of a text that changes
// every second.
Text {
    property bool figures: false

    textFormat: Text.PlainText
    font.preferShaping: !figures && !/[0-9] *x *[0-9]/.test(text)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
