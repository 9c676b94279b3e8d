import QtQuick
import Velarin.Components

// A choice between two options: a rounded track 32 px high holding the two labels side by side,
// with a pill in the fixed accent colour under the selected one. The owner gives its width and
// height (32) and decides which option is selected: the row keeps no selection of its own.
//
// - `selected_index`: 0 selects the left option, 1 the right one; any other value selects
//   neither (the pill rests under the left half and both labels are muted).
// - A click in the left half raises `option_clicked(0)`, in the right half `option_clicked(1)`,
//   also on the option already selected. The picture changes only once the owner has changed
//   what it binds to `selected_index`; the pill then slides to its place in 160 ms, whatever
//   changed the index.
// - The selected label is drawn at weight 700 in Theme.on_accent, the other at 500 in
//   Theme.text_muted. Each label is centred in its cell; the two cells share the row less 3 px at
//   either end, each getting its label's natural width and half of what is left.
// - No hover or pressed look; a click does not take the keyboard focus.
// - Keyboard: Tab reaches the row once, at the selected option (the left one while neither is);
//   Left or Up raises `option_clicked(0)` and moves the focus to the left option, Right or Down
//   the same for the right one, Space raises it for the option that has the focus; once per
//   press, however long the key is held. Other keys travel on. While an option has the focus a
//   FocusRing named `ring_name` surrounds the row.
// - Assistive technology sees the row as a group named `group_name` (the label of the setting
//   it chooses, which the owner draws beside it) holding the two options as radio buttons named
//   by their labels, the selected one checked; their press action acts as a click on their half.
//
//     OptionRow {
//         width: 180
//         height: 32
//         first_label: Texts.corner_top_label
//         second_label: Texts.corner_bottom_label
//         selected_index: window.overlay_top ? 0 : 1
//         onOption_clicked: index => ...
//     }
Rectangle {
    id: row

    property string first_label: ""
    property string second_label: ""
    property int selected_index: 0
    property string ring_name: "OptionRowFocusRing"
    property string group_name: ""

    signal option_clicked(int index)

    // 0 with the pill under the left half, 1 under the right half; the slide animates this, so
    // that a change of width moves the pill at once while a change of option glides.
    property real pill_position: selected_index === 1 ? 1 : 0
    Behavior on pill_position {
        NumberAnimation {
            duration: 160
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    // The label cells: natural widths plus half of the spare width each.
    readonly property real spare_width: width - 6 - first.implicitWidth - second.implicitWidth
    readonly property real first_cell: Math.max(0, Math.min(width - 6, first.implicitWidth + spare_width / 2))

    Accessible.role: Accessible.Grouping
    Accessible.name: group_name

    implicitWidth: first.implicitWidth + second.implicitWidth + 6
    implicitHeight: Math.max(first.implicitHeight, second.implicitHeight)

    color: Theme.hover_fill
    radius: 10

    // The pill's shadow: black at 24 %, 1 px down, softened over 3 px.
    Item {
        objectName: "pill_shadow"
        x: pill.x
        y: pill.y
        width: pill.width
        height: pill.height

        SoftShadow {
            width: parent.width
            height: parent.height
            colour: "#3d000000"
            radius: 8
            offset_y: 1
            spread: 3
        }
    }

    Rectangle {
        id: pill
        objectName: "pill"
        // 1 px from the track's outer edge, 2 px from its middle.
        x: 1 + row.pill_position * (row.width / 2 + 1)
        y: 2
        width: Math.max(0, (row.width - 6) / 2)
        height: 28
        radius: 8
        color: Theme.accent_fixed
    }

    StaticText {
        id: first
        objectName: "first_label"
        x: 3
        width: row.first_cell
        height: 32
        text: row.first_label
        Accessible.ignored: true
        font.pixelSize: 13
        font.weight: row.selected_index === 0 ? 700 : 500
        color: row.selected_index === 0 ? Theme.on_accent : Theme.text_muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    StaticText {
        id: second
        objectName: "second_label"
        x: 3 + row.first_cell
        width: Math.max(0, row.width - 6 - row.first_cell)
        height: 32
        text: row.second_label
        Accessible.ignored: true
        font.pixelSize: 13
        font.weight: row.selected_index === 1 ? 700 : 500
        color: row.selected_index === 1 ? Theme.on_accent : Theme.text_muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    // One keyboard stop and one radio button per option, over its half of the row; Tab stops at
    // the selected one.
    readonly property int tab_stop: selected_index === 1 ? 1 : 0

    function key_activated(index, key) {
        if (key === Qt.Key_Space) {
            row.option_clicked(index);
            return;
        }
        const picked = key === Qt.Key_Left || key === Qt.Key_Up ? 0 : 1;
        const from = index === 0 ? first_option : second_option;
        const to = picked === 0 ? first_option : second_option;
        to.take_held_key(from);
        to.forceActiveFocus(Qt.TabFocusReason);
        row.option_clicked(picked);
    }

    ActivationKeys {
        id: first_option
        objectName: "first_option"
        x: 0
        width: row.width / 2
        height: 32
        activeFocusOnTab: row.tab_stop === 0
        keys: [Qt.Key_Space, Qt.Key_Left, Qt.Key_Up, Qt.Key_Right, Qt.Key_Down]
        onActivated: key => row.key_activated(0, key)

        Accessible.role: Accessible.RadioButton
        Accessible.name: row.first_label
        Accessible.checkable: true
        Accessible.checked: row.selected_index === 0
        Accessible.onPressAction: row.option_clicked(0)
    }

    ActivationKeys {
        id: second_option
        objectName: "second_option"
        x: row.width / 2
        width: row.width / 2
        height: 32
        activeFocusOnTab: row.tab_stop === 1
        keys: [Qt.Key_Space, Qt.Key_Left, Qt.Key_Up, Qt.Key_Right, Qt.Key_Down]
        onActivated: key => row.key_activated(1, key)

        Accessible.role: Accessible.RadioButton
        Accessible.name: row.second_label
        Accessible.checkable: true
        Accessible.checked: row.selected_index === 1
        Accessible.onPressAction: row.option_clicked(1)
    }

    MouseArea {
        objectName: "first_half"
        width: row.width / 2
        height: 32
        onClicked: row.option_clicked(0)
    }

    MouseArea {
        objectName: "second_half"
        x: row.width / 2
        width: row.width / 2
        height: 32
        onClicked: row.option_clicked(1)
    }

    FocusRing {
        shown: first_option.activeFocus || second_option.activeFocus
        name: row.ring_name
    }
}
