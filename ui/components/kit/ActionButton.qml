import QtQuick
import Velarin.Components

// The push button of the pages: 36 px high, corners of 10, its label (13 px, weight 600, one
// line, elided when squeezed) centred between 16 px paddings. Its natural width is the label's
// plus 32; a page may set any width (the System page's buttons are 340 wide).
//
// Two looks:
//   glass (the default): fill Theme.accent_hover_tint, Theme.selection_fill under the pointer or
//     while pressed; 1 px Theme.selection_fill_strong border in every state; Theme.accent_text label.
//   primary (`primary: true`): fill Theme.accent_strong, Theme.primary_fill under the pointer,
//     Theme.primary_fill_pressed while pressed; no border; Theme.on_accent label; a soft
//     Theme.accent_strong_tint shadow 2 px down.
// While `available` is false either look is drawn disabled, hovered or not: fill
// Theme.card_border, label Theme.text_faint, no shadow (a glass button keeps its border).
//
// Behaviour: a press gives it keyboard focus, and so does Tab; while it has focus it shows a
// FocusRing named `ring_name`. A click (press and release inside) raises `clicked`, so a double
// click raises it twice; Space or Return (either Enter key) while focused raises it too and is
// consumed; every other key travels on to the enclosing items. While `available` is false clicks
// are swallowed and keys travel on, but the button still takes focus. Nothing is animated.
// With `repeat_activates: false` a held Space or Return activates once: the key's repeats are
// consumed without raising `clicked` (for a button whose action changes the machine or starts a
// process), whatever form the window system gives them (ActivationKeys).
//
// The button is a focus scope: giving it focus (forceActiveFocus) gives it to its focus area.
//
// Accessibility: a button named by its label, whose press action acts as a click (nothing while
// `available` is false); the label itself is not exposed again.
//
// Tests find its parts by objectName: `button_shadow`, `button_body`, `button_label` (a button
// that must keep other names sets `shadow_name`, `body_name`, `label_name`).
//
//     ActionButton {
//         width: 340
//         text: main_window ? main_window.export_profile_label : ""
//         ring_name: "ExportProfileFocusRing"
//         onClicked: if (main_window) main_window.export_profile()
//     }
FocusScope {
    id: button

    property string text: ""
    property bool primary: false
    property bool available: true
    property string ring_name: "FocusRing"
    property bool repeat_activates: true
    property string shadow_name: "button_shadow"
    property string body_name: "button_body"
    property string label_name: "button_label"

    readonly property bool hovered: touch_area.containsMouse
    readonly property bool pressed: touch_area.pressed
    readonly property bool focused: focus_area.activeFocus

    signal clicked()

    implicitWidth: Math.ceil(label.implicitWidth) + 32
    implicitHeight: 36

    SoftShadow {
        objectName: button.shadow_name
        visible: button.primary && button.available
        width: button.width
        height: button.height
        colour: Theme.accent_strong_tint
        radius: 10
    }

    Rectangle {
        objectName: button.body_name
        width: button.width
        height: button.height
        radius: 10
        border.width: button.primary ? 0 : 1
        border.color: Theme.selection_fill_strong
        color: {
            if (!button.available)
                return Theme.card_border;
            if (!button.primary)
                return button.pressed || button.hovered ? Theme.selection_fill : Theme.accent_hover_tint;
            return button.pressed ? Theme.primary_fill_pressed
                 : button.hovered ? Theme.primary_fill
                                  : Theme.accent_strong;
        }
    }

    // The label keeps its natural width up to the 16 px paddings and is centred in the button.
    StaticText {
        id: label
        objectName: button.label_name
        width: Math.max(0, Math.min(implicitWidth, button.width - 32))
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        text: button.text
        Accessible.ignored: true
        font.pixelSize: 13
        font.weight: 600
        elide: Text.ElideRight
        maximumLineCount: 1
        color: !button.available ? Theme.text_faint
             : button.primary ? Theme.on_accent
                              : Theme.accent_text
    }

    ActivationKeys {
        id: focus_area
        objectName: "button_focus"
        width: button.width
        height: button.height
        focus: true
        activeFocusOnTab: true
        available: button.available
        repeats: button.repeat_activates
        onActivated: button.clicked()

        Accessible.role: Accessible.Button
        Accessible.name: button.text
        Accessible.onPressAction: {
            if (button.available)
                button.clicked();
        }
    }

    MouseArea {
        id: touch_area
        objectName: "button_touch"
        width: button.width
        height: button.height
        hoverEnabled: true
        onPressed: focus_area.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: {
            if (button.available)
                button.clicked();
        }
    }

    FocusRing {
        shown: button.focused
        name: button.ring_name
    }
}
