import QtQuick
import Velarin.Components

// The frame every page of the main window is built in. The window creates a page while its entry
// is selected and drops it as soon as another is chosen, so focus, hover, scroll position and the
// entrance start afresh on every visit.
//
// - Entrance: `reveal` goes from 0 to 1 over 170 ms (no delay, easing cubic-bezier(0, 0, 0.58,
//   1)) right after the page is created; the page's opacity is `reveal` and it is drawn
//   (1 - reveal) x 16 px to the right, so it fades in while sliding into place. Nothing but x
//   and opacity moves.
// - Scrolling: the content sits in a clipping flickable (`scroll_view.contentItem`), which scrolls
//   vertically only. It is `content_width` (the window's page area) wide and as tall as the
//   larger of the page's height and `content_height`. A 14 px bar, drawn over the content's right
//   edge, shows exactly while the content is taller than the page: its 6 px handle, 4 px in from
//   the bar's edges, follows the content's place; dragging it scrolls, and a press on the bar
//   beside it brings the handle's near edge there. Wheel (over the bar too) and bar scroll;
//   keyboard focus moving to an item out of view scrolls it into view. Plain Qt Quick items: the
//   toolkit's controls library and its style are a few megabytes that a page needs only this of.
//
// A page declares its content as children (placed in the scrolled area, which starts at 0, 0).
// Most pages are one column (`body`), which the frame places 30 px in from the page's edges and
// makes `column_width` wide; the page is then as tall as the column and that padding:
//
//     PageScaffold {
//         id: page
//         index: Pages.Thermal
//         body: column
//         ColumnLayout {
//             id: column
//             spacing: 16
//             PageHeader { Layout.fillWidth: true; eyebrow: ...; title: ...; subtitle: ... }
//             DetailCard { Layout.fillWidth: true; rows: page.section ? page.section.rows : null; ... }
//         }
//     }
//
// A page of another shape leaves `body` unset and sets `content_height` itself.
//
// `window` is the window (typed as its public surface, MainWindowSurface), given by the window's
// page loader; `index` is the page's entry (Pages), which gives its `section`.
Item {
    id: page

    required property MainWindowSurface window
    // The page's entry in the window's navigation and sections (Pages).
    property int index: -1
    // Entry `index` of the window's sections (its note and its rows model), or null without one.
    readonly property var section: {
        const sections = window.source_rows;
        return sections && index >= 0 && index < sections.count ? sections.records[index] : null;
    }

    property real reveal: 0
    readonly property real content_width: window.content_width
    // The page's column, placed by the frame, or null for a page that places its content itself.
    property Item body: null
    readonly property real column_width: Math.max(0, content_width - 2 * Theme.page_margin)
    // The preferred height of the content, padding included.
    property real content_height: body ? body.implicitHeight + 2 * Theme.page_margin : 0

    // The page's content: children of the scrolled area.
    default property alias content: flickable.flickableData
    readonly property alias scroll_view: scroll_view
    readonly property alias entrance: entrance

    opacity: reveal
    x: (1 - reveal) * 16

    NumberAnimation {
        id: entrance
        target: page
        property: "reveal"
        from: 0
        to: 1
        duration: 170
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
    Component.onCompleted: entrance.start()

    Binding {
        target: page.body
        when: page.body !== null
        property: "x"
        value: Theme.page_margin
    }
    Binding {
        target: page.body
        when: page.body !== null
        property: "y"
        value: Theme.page_margin
    }
    Binding {
        target: page.body
        when: page.body !== null
        property: "width"
        value: page.column_width
    }

    Item {
        id: scroll_view
        objectName: "scroll_view"
        width: page.width
        height: page.height

        // The flickable that scrolls the content, as the pages reach it.
        readonly property alias contentItem: flickable
        readonly property bool overflows: flickable.contentHeight > height

        Flickable {
            id: flickable
            anchors.fill: parent
            clip: true
            pixelAligned: true
            contentWidth: page.content_width
            contentHeight: Math.max(height, page.content_height)
        }

        // Over the content's right edge; the wheel over it still scrolls the content.
        Item {
            id: bar
            objectName: "vertical_scroll_bar"
            x: flickable.width - width
            y: 0
            width: 14
            height: flickable.height
            visible: scroll_view.overflows
            Accessible.role: Accessible.ScrollBar

            // The handle's room (the bar less its 4 px padding above and below), its length and
            // its place in it, as shares of the content's height.
            readonly property real room: height - 8
            readonly property real size: flickable.visibleArea.heightRatio
            readonly property real position: flickable.visibleArea.yPosition
            readonly property bool pressed: handling.pressed
            readonly property bool hovered: handling.containsMouse

            Rectangle {
                objectName: "scroll_handle"
                x: 4
                y: 4 + bar.position * bar.room
                width: 6
                height: bar.size * bar.room
                radius: 3
                color: bar.pressed ? Theme.text_muted : bar.hovered ? Theme.text_faint : Theme.border_strong
            }

            MouseArea {
                id: handling
                anchors.fill: parent
                hoverEnabled: true
                // Where in the handle the pointer holds it, as a share of the content's height.
                property real hold: 0

                function share_at(y) {
                    return (y - 4) / bar.room;
                }
                function scroll_to(share) {
                    const limit = Math.max(0, flickable.contentHeight - flickable.height);
                    flickable.contentY = Math.max(0, Math.min(limit, share * flickable.contentHeight));
                }

                onPressed: mouse => {
                    const at = share_at(mouse.y);
                    hold = Math.max(0, Math.min(bar.size, at - bar.position));
                    scroll_to(at - hold);
                }
                onPositionChanged: mouse => {
                    if (pressed)
                        scroll_to(share_at(mouse.y) - hold);
                }
            }
        }
    }

    // Keyboard focus (Tab) reaching an item of the page that is out of view scrolls it into view.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.window ? page.Window.window.activeFocusItem : null;
            const flickable = scroll_view.contentItem as Flickable;
            if (!item || !flickable || !flickable.contentItem || !page.contains_item(item))
                return;
            const r = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height);
            const top = Math.max(0, r.y - 16);
            const bottom = r.y + r.height + 16;
            const limit = Math.max(0, flickable.contentHeight - flickable.height);
            if (top < flickable.contentY)
                flickable.contentY = Math.min(top, limit);
            else if (bottom > flickable.contentY + flickable.height)
                flickable.contentY = Math.min(bottom - flickable.height, limit);
        }
    }

    function contains_item(item) {
        for (let p = item; p; p = p.parent) {
            if (p === scroll_view)
                return true;
        }
        return false;
    }
}
