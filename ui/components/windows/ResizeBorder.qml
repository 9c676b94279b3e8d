import QtQuick

// The 6 px resize border of a frameless window: four edges and four corners that start a
// system-driven resize of `target`. When the window system cannot resize the window itself, the
// border resizes it by following the pointer, never below the window's minimum size.
Item {
    id: border

    property Window target: null
    readonly property int thickness: 6

    component Edge: MouseArea {
        id: edge

        property int edges: 0
        // The window's geometry and the pointer (in screen coordinates) at the press, for the
        // manual resize.
        property rect start_geometry
        property point start_pointer
        property bool manual: false

        acceptedButtons: Qt.LeftButton
        cursorShape: edges === (Qt.LeftEdge | Qt.TopEdge) || edges === (Qt.RightEdge | Qt.BottomEdge) ? Qt.SizeFDiagCursor
                     : edges === (Qt.RightEdge | Qt.TopEdge) || edges === (Qt.LeftEdge | Qt.BottomEdge) ? Qt.SizeBDiagCursor
                     : edges === Qt.LeftEdge || edges === Qt.RightEdge ? Qt.SizeHorCursor
                                                                       : Qt.SizeVerCursor

        onPressed: mouse => {
            const w = border.target;
            manual = !w.startSystemResize(edges);
            start_geometry = Qt.rect(w.x, w.y, w.width, w.height);
            start_pointer = edge.mapToGlobal(mouse.x, mouse.y);
        }
        onPositionChanged: mouse => {
            if (!manual || !pressed)
                return;
            const w = border.target;
            const p = edge.mapToGlobal(mouse.x, mouse.y);
            const dx = p.x - start_pointer.x;
            const dy = p.y - start_pointer.y;
            const g = start_geometry;
            if (edges & Qt.RightEdge)
                w.width = Math.max(w.minimumWidth, g.width + dx);
            if (edges & Qt.BottomEdge)
                w.height = Math.max(w.minimumHeight, g.height + dy);
            if (edges & Qt.LeftEdge) {
                const width = Math.max(w.minimumWidth, g.width - dx);
                w.x = g.x + g.width - width;
                w.width = width;
            }
            if (edges & Qt.TopEdge) {
                const height = Math.max(w.minimumHeight, g.height - dy);
                w.y = g.y + g.height - height;
                w.height = height;
            }
        }
        onReleased: manual = false
    }

    Edge { objectName: "resize_left"; edges: Qt.LeftEdge; x: 0; y: border.thickness; width: border.thickness; height: border.height - 2 * border.thickness }
    Edge { objectName: "resize_right"; edges: Qt.RightEdge; x: border.width - border.thickness; y: border.thickness; width: border.thickness; height: border.height - 2 * border.thickness }
    Edge { objectName: "resize_top"; edges: Qt.TopEdge; x: border.thickness; y: 0; width: border.width - 2 * border.thickness; height: border.thickness }
    Edge { objectName: "resize_bottom"; edges: Qt.BottomEdge; x: border.thickness; y: border.height - border.thickness; width: border.width - 2 * border.thickness; height: border.thickness }
    Edge { objectName: "resize_top_left"; edges: Qt.LeftEdge | Qt.TopEdge; x: 0; y: 0; width: border.thickness; height: border.thickness }
    Edge { objectName: "resize_top_right"; edges: Qt.RightEdge | Qt.TopEdge; x: border.width - border.thickness; y: 0; width: border.thickness; height: border.thickness }
    Edge { objectName: "resize_bottom_left"; edges: Qt.LeftEdge | Qt.BottomEdge; x: 0; y: border.height - border.thickness; width: border.thickness; height: border.thickness }
    Edge { objectName: "resize_bottom_right"; edges: Qt.RightEdge | Qt.BottomEdge; x: border.width - border.thickness; y: border.height - border.thickness; width: border.thickness; height: border.thickness }
}
