import QtQuick

// One key of the keyboard drawing: a small rounded cap with its legend centred on it. Every cap
// takes its look from the window's Backlight global, so all of them show together whether the
// backlight is unavailable, off, lit, or at its maximum level. The row it stands in
// (WeightedRow) gives it its x and width from its natural and minimum widths and its `stretch`.
Rectangle {
    id: cap

    property string label: ""
    property real stretch: 1.0

    // How the backlight shows on the cap; the first test that holds wins.
    enum Look {
        Unavailable,
        Off,
        Lit,
        Full
    }
    readonly property int look: Backlight.available && Backlight.at_max ? KeyCap.Full
                              : Backlight.available && Backlight.level > 0 ? KeyCap.Lit
                              : Backlight.available ? KeyCap.Off : KeyCap.Unavailable

    // The legend's natural width, and the width an elided legend could go down to ("…"), both
    // rounded up to whole pixels. The legend itself is never elided: it keeps its natural size
    // and overhangs a cap narrower than itself.
    readonly property real minimum_width: Math.ceil(Math.min(legend.implicitWidth, ellipsis.advanceWidth))
    implicitWidth: Math.ceil(legend.implicitWidth)
    implicitHeight: 25
    height: 25

    radius: 5
    border.width: 1
    color: look === KeyCap.Full ? Theme.key_high_fill : look === KeyCap.Lit ? Theme.key_dim_fill : Theme.card_background
    border.color: look === KeyCap.Full ? Theme.key_low_glow : look === KeyCap.Lit ? Theme.key_dim_border : Theme.border

    StaticText {
        id: legend
        objectName: "legend"
        width: Math.ceil(implicitWidth)
        height: Math.ceil(implicitHeight)
        x: (cap.width - width) * 0.5
        y: (25 - height) * 0.5
        text: cap.label
        font.pixelSize: 9
        font.weight: 600
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: cap.look === KeyCap.Full ? Theme.key_high_text
             : cap.look === KeyCap.Lit ? Theme.key_low_glow
             : cap.look === KeyCap.Off ? Theme.text_muted : Theme.text_faint
    }

    TextMetrics {
        id: ellipsis
        font: legend.font
        text: "…"
    }
}
