import QtQuick

// The full text of texts cut with an ellipsis, in a tooltip while the pointer rests on the area
// this item covers (its parent by default). Nothing happens while every text fits; the tooltip
// shows only the texts that are visible, one per line (wrapped at 420 px), after `delay` ms, and
// closes when the pointer leaves. A text the program shortened itself shows whole (`whole_text`).
// It takes no clicks and no keys. The tooltip is drawn by plain items over the window's content: a
// popup of the toolkit's controls library would load that library and its style, a few megabytes,
// for this alone.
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
    // What the tooltip shows: put together while it is there, not each time a text changes.
    function full_text() {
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
            // The tooltip placed over the area as a popup would be (centred, 3 px above it); its
            // drawing lies over the window's content, where the page's clip does not cut it, moved
            // to stay 6 px inside the window.
            Item {
                id: tip
                objectName: "elision_tooltip"
                visible: shown
                Accessible.role: Accessible.ToolTip
                Accessible.name: text

                property string text: hint.full_text()
                property bool shown: hint.delay <= 0
                readonly property alias background: frame
                readonly property alias contentItem: label
                readonly property real padding: 8

                // A long text wraps at 420 px instead of widening the tooltip to its one-line width.
                width: Math.min(label.implicitWidth, 420) + 2 * padding
                height: label.height + 2 * padding
                x: (hint.width - width) / 2
                y: -height - 3

                Timer {
                    interval: hint.delay
                    running: !tip.shown
                    onTriggered: tip.shown = true
                }

                Item {
                    id: drawing
                    parent: hint.Window.contentItem
                    z: 1000
                    visible: tip.visible
                    width: tip.width
                    height: tip.height
                    readonly property point at: parent ? hint.mapToItem(parent, tip.x, tip.y) : Qt.point(0, 0)
                    x: parent ? Math.max(6, Math.min(parent.width - width - 6, at.x)) : 0
                    y: parent ? Math.max(6, Math.min(parent.height - height - 6, at.y)) : 0

                    Rectangle {
                        id: frame
                        anchors.fill: parent
                        color: Theme.card_background
                        border.width: 1
                        border.color: Theme.card_border
                        radius: 8
                    }
                    StaticText {
                        id: label
                        x: tip.padding
                        y: tip.padding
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
}
