pragma Singleton
import QtQuick

// The visual vocabulary of one window: the appearance flag, 35 colour tokens (each a pair of a
// dark and a light colour picked by `dark`), 14 fixed colours, three lengths and the two font
// families. Components colour every element from these, so writing `dark` recolours a whole
// window through its bindings; no component keeps colours of its own.
//
// One set of globals per window: Theme, Texts and Backlight are QML singletons of this module,
// and a QML singleton exists once per engine, so each window (the main window, the overlay and
// the notification-area icon) is loaded by its own QQmlEngine. Components simply read
// `Theme.accent`, `Texts.product_name` or `Backlight.level`, and the shell writes one window's
// copy through velarin::ui::window_globals(engine) (window_globals.hpp) without touching the
// other windows. Nothing here may be shared between engines.
QtObject {
    // The only writable property; true at creation, the shell sets it from the preference.
    // <contract> Made from window_contract.hpp by velarin-ui-surface-qml --fix.
    property bool dark: true
    // </contract>

    // Colour tokens: dark value, light value.
    readonly property color accent: dark ? "#ff7a5c" : "#cf4520"
    readonly property color accent_alias: dark ? "#ff7a5c" : "#cf4520"
    readonly property color accent_glow: dark ? "#59ff7a5c" : "#47cf4520"
    readonly property color accent_tint: dark ? "#2eff7a5c" : "#1fcf4520"
    readonly property color accent_strong: dark ? "#c4401d" : "#cf4520"
    readonly property color accent_strong_tint: dark ? "#5cc4401d" : "#30cf4520"
    readonly property color primary_fill: dark ? "#cc4720" : "#b93c1b"
    readonly property color primary_fill_pressed: dark ? "#a83815" : "#a33617"
    readonly property color window_background: dark ? "#0c0a09" : "#f4f1ec"
    readonly property color border: dark ? "#3b3531" : "#cfc8bf"
    readonly property color border_strong: dark ? "#4c443e" : "#a8a096"
    readonly property color glass_fill: dark ? "#16ffe9df" : "#8cffffff"
    readonly property color glass_border: dark ? "#2bffe8dc" : "#262b1d14"
    readonly property color surface: dark ? "#140f0f" : "#e9e9ee"
    readonly property color keyboard_frame: dark ? "#5a4520" : "#8a6a2a"
    readonly property color salmon: dark ? "#ff8a72" : "#d64b2a"
    readonly property color green: dark ? "#35d07f" : "#248a3d"
    readonly property color amber: dark ? "#ffb020" : "#b26a00"
    readonly property color azure: dark ? "#4da3ff" : "#0a84ff"
    readonly property color accent_hover_tint: dark ? "#29ff7a5c" : "#1acf4520"
    readonly property color selection_fill: dark ? "#47ff7a5c" : "#30cf4520"
    readonly property color selection_fill_strong: dark ? "#47ff7a5c" : "#38cf4520"
    readonly property color accent_text: dark ? "#ff9c85" : "#cf4520"
    readonly property color hover_fill: dark ? "#17ffffff" : "#247c7570"
    readonly property color card_fill: dark ? "#0affffff" : "#b3ffffff"
    readonly property color panel_fill: dark ? "#14f6e2d8" : "#e6fffcf7"
    readonly property color card_background: dark ? "#2b2724" : "#fffdf9"
    readonly property color card_border: dark ? "#3a342f" : "#ebe6df"
    readonly property color divider: dark ? "#39393d" : "#e5e5ea"
    readonly property color text: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color text_faint: dark ? "#636366" : "#a1a1a6"
    readonly property color text_muted: dark ? "#8e8e93" : "#6b6b70"
    readonly property color contrast: dark ? "#ffffff" : "#000000"
    readonly property color overlay_fill: dark ? "#1fffe9df" : "#308a7a70"
    readonly property color overlay_border: dark ? "#33ffe9df" : "#4a8a7a70"

    // Fixed colours, the same in both appearances.
    readonly property color key_off_fill: "#2b2212" // unlit key cap of the keyboard drawing
    readonly property color key_off_border: "#6b5424" // its border
    readonly property color key_low_fill: "#4a3a18" // key cap at a low level
    readonly property color key_low_glow: "#ffd98a" // glow, border and legend of lit key caps
    readonly property color key_dim_fill: "#3a2c14" // lit key cap below the maximum level
    readonly property color key_dim_border: "#8a6a2a" // its border
    readonly property color key_high_fill: "#ffb020" // key cap at the maximum level: the dark amber
    readonly property color key_high_text: "#1b1204" // legend on a key cap at the maximum level
    readonly property color on_accent: "#fffaf7" // labels on accent-filled buttons
    readonly property color shadow: "#e6000000" // drop shadows
    readonly property color accent_fixed: "#cf4520" // the light accent in both appearances
    readonly property color white: "#ffffff"
    readonly property color blue_glow: "#59ffb020" // the dark amber at 35 %
    readonly property color blue_tint: "#1fffb020" // the dark amber at 12 %

    // Lengths: medium_size is read by no component; small_size is the corner radius of the
    // rounded panels of several pages; large_size the size of a title-bar caption button cell.
    readonly property int medium_size: 16
    readonly property int small_size: 10
    readonly property int large_size: 42
    // The page kit's spacing: a page's column stands page_margin in from every edge of the page
    // area, a card's content card_padding in from its sides.
    readonly property int page_margin: 30
    readonly property int card_padding: 18

    // Interface and figure fonts. Neither can be shipped: fonts.cpp registers Inter and
    // JetBrains Mono from memory and substitutes these two families to them.
    readonly property string font_family: "SF Pro Text"
    readonly property string mono_font_family: "Consolas"
}
