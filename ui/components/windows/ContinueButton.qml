import QtQuick
import Velarin.Components

// The notice's primary button: the pages' push button (ActionButton) in its primary look,
// labelled `notice_continue_label`, with its label's width plus 16 px on each side but at most
// 544 px (the label elided beyond). While `enabled_look` is false it is drawn disabled (card
// border fill, faint label, no shadow) and neither clicks nor keys activate it, though a press or
// Tab still gives it focus; otherwise it is filled with the strong accent, lighter under the
// pointer and darker while pressed, over a soft accent shadow 2 px down. While focused it shows
// the NoticeContinueFocusRing; Space or Return then raises `activated`, every other key travels
// on. Its parts keep the notice's names: `shadow`, `fill`, `continue_label`.
ActionButton {
    id: button

    property bool enabled_look: false

    signal activated()

    width: Math.min(544, implicitWidth)
    text: Texts.notice_continue_label
    primary: true
    available: enabled_look
    ring_name: "NoticeContinueFocusRing"
    shadow_name: "shadow"
    body_name: "fill"
    label_name: "continue_label"

    onClicked: activated()
}
