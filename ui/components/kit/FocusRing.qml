import QtQuick

// The keyboard focus ring of a control: a 2 px Theme.accent outline with 12 px corners and no
// fill, 2 px outside the control on every side. The ring exists only while `shown` (the control's
// focus scope has keyboard focus); otherwise nothing of it is created.
//
// Make it the last child of the control, so that it is drawn over the control's fill and label,
// and give it the control's focus state and a name (the ring's objectName, which tests look for):
//
//     Item {
//         id: button
//         Item { id: focus_area; anchors.fill: parent; activeFocusOnTab: true }
//         FocusRing { shown: focus_area.activeFocus; name: "ExportProfileFocusRing" }
//     }
//
// ActionButton already carries one; a control of another shape uses it the same way. The ring has
// no accessible role and takes no input.
Loader {
    id: place

    property bool shown: false
    property string name: "FocusRing"

    x: -2
    y: -2
    width: parent ? parent.width + 4 : 4
    height: parent ? parent.height + 4 : 4
    active: shown

    sourceComponent: Component {
        Rectangle {
            objectName: place.name
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
            radius: 12
        }
    }
}
