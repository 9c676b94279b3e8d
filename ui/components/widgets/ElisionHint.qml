import QtQuick
import QtQuick.Controls.Basic as Basic

// The full text of texts cut with an ellipsis, in a tooltip while the pointer rests on the area
// this item covers (its parent by default). Nothing happens while every text fits; the tooltip
// shows only the texts that are visible, one per line (wrapped at 420 px), after `delay` ms, and
// closes when the pointer leaves. A text the program shortened itself shows whole (`whole_text`).
// It takes no clicks and no keys.
//
//     StaticText { id: value_text; elide: Text.ElideRight; maximumLineCount: 1 }
//     ElisionHint { texts: [value_text, source_text] }
Item {
    id: hint

    property list<Item> texts
    property int delay: 600
    // The whole of a text that the program shortened before it reached the screen (the first of
    // `texts`): shown in its place under the pointer, whether or not the shortened text fits.
    property string whole_text: ""

    readonly property bool shortened: whole_text !== "" && texts.length > 0 && texts[0] && texts[0].visible
    readonly property bool needed: {
        if (shortened)
            return true;
        for (let i = 0; i < texts.length; ++i) {
            if (texts[i] && texts[i].visible && texts[i].truncated)
                return true;
        }
        return false;
    }
    readonly property string full_text: {
        if (shortened)
            return whole_text;
        const lines = [];
        for (let i = 0; i < texts.length; ++i) {
            if (texts[i] && texts[i].visible && texts[i].text !== "")
                lines.push(texts[i].text);
        }
        return lines.join("\n");
    }

    anchors.fill: parent

    HoverHandler {
        id: hover
        enabled: hint.needed
    }

    Loader {
        active: hover.hovered && hint.needed
        sourceComponent: Component {
            Basic.ToolTip {
                id: tip
                objectName: "elision_tooltip"
                parent: hint
                visible: true
                delay: hint.delay
                text: hint.full_text
                padding: 8
                // A long text wraps at 420 px instead of widening the tooltip to its one-line width;
                // the tooltip stays centred over the area at the width it has.
                width: Math.min(implicitWidth, 420 + leftPadding + rightPadding)
                x: (hint.width - width) / 2
                background: Rectangle {
                    color: Theme.card_background
                    border.width: 1
                    border.color: Theme.card_border
                    radius: 8
                }
                contentItem: StaticText {
                    text: tip.text
                    width: Math.min(implicitWidth, 420)
                    font.pixelSize: 12
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
