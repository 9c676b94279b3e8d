pragma Singleton
import QtQml

// The keyboard backlight state of one window, as the shell last learnt it; read by the keyboard
// drawing. Only the main window's copy is ever written (see Theme.qml for the per-window globals).
QtObject {
    // available: a keyboard-backlight interface answered; known: the level was read back.
    // <contract> Made from window_contract.hpp by velarin-ui-surface-qml --fix.
    property bool available: false
    property bool known: false
    property int level: 0
    property int max_level: 1
    // </contract>

    readonly property bool lit: level > 0
    // max_level matters only once the level is above 0: level 0 is never "at maximum", even
    // with a maximum of 0.
    readonly property bool at_max: level > 0 && level >= max_level
}
