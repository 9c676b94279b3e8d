pragma Singleton
import QtQml

// The keyboard backlight state of one window, as the shell last learnt it; read by the keyboard
// drawing. Only the main window's copy is ever written (see Theme.qml for the per-window globals).
QtObject {
    property bool available: false // a keyboard-backlight interface answered
    property bool known: false     // the current level was read back
    property int level: 0
    property int max_level: 1

    readonly property bool lit: level > 0
    // max_level matters only once the level is above 0: level 0 is never "at maximum", even
    // with a maximum of 0.
    readonly property bool at_max: level > 0 && level >= max_level
}
