import QtQuick
import Velarin.Components

// The Settings page: the desktop program's preferences. Under the page header, the appearance card
// (the Light / Dark choice), the behaviour card (the background, sign-in start and low-battery
// power-saver switches and the note on background mode), the overlay card (the overlay switch, the
// Vertical and Horizontal position choices and the note on the overlay) and the "Start hidden now"
// button.
//
// What it changes, and how:
// - the four switches are linked both ways to the window's booleans run_in_background,
//   start_with_windows, auto_quiet and overlay_enabled: a click writes the boolean, then raises
//   the matching callback with the new value; a change the program makes moves the switch and
//   raises nothing. After a click the switch shows the boolean again, so a handler that puts the
//   boolean back (read-only mode, a failed sign-in entry) is seen at once;
// - in read-only mode the three behaviour switches are disabled (dimmed, clicks do nothing); the
//   overlay switch, the choices and the button work as always;
// - the appearance choice raises dark_mode_changed (true for Dark), also on the option already
//   shown; it shows Theme.dark, so it moves only when the handler switches the appearance;
// - the position choices write overlay_top or overlay_left (true for Top, Left), then raise
//   overlay_corner_changed with both, also when the option was already selected;
// - the button raises hide_now on a click, or on Space or Return while it has keyboard focus.
// Tab visits the appearance choice, the four switches, the two position choices and the button in
// that order; a choice is picked with the arrows or Space as with a click (OptionRow).
PageScaffold {
    id: page
    objectName: "settings_page"

    index: Pages.Settings
    body: column

    // A switch linked both ways to one boolean of the window (`linked`): the page writes the
    // boolean and raises its callback in `clicked_to`, then the switch follows the boolean again
    // (a click assigns `checked`, which would otherwise end the link).
    component LinkedSwitch: ToggleSwitch {
        id: link

        property bool linked: false

        signal clicked_to(bool on)

        height: implicitHeight
        checked: linked
        onToggled: on => {
            link.clicked_to(on);
            link.checked = Qt.binding(() => link.linked);
        }
    }

    // A labelled position choice of the overlay card: the label 20 px in from the row's left edge
    // and the 180 x 32 choice 20 px in from its right edge, both `top_padding` below its top.
    component PositionRow: Item {
        id: position

        property real top_padding: 0
        property alias text: position_label.text
        property alias first_label: position_choice.first_label
        property alias second_label: position_choice.second_label
        property alias selected_index: position_choice.selected_index
        property alias ring_name: position_choice.ring_name

        signal option_clicked(int index)

        height: top_padding + Math.max(position_label.implicitHeight, 32)

        StaticText {
            id: position_label
            objectName: "position_label"
            x: 20
            y: position.top_padding
            width: Math.max(0, position.width - 40 - 16 - 180)
            height: position.height - position.top_padding
            font.pixelSize: 13
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        OptionRow {
            id: position_choice
            objectName: "position_choice"
            x: position.width - 20 - 180
            y: position.top_padding
            width: 180
            height: 32
            group_name: position_label.text
            onOption_clicked: index => position.option_clicked(index)
        }
    }

    Column {
        id: column
        objectName: "content_column"
        spacing: 16

        PageHeader {
            objectName: "page_header"
            width: column.width
            eyebrow: "APPLICATION"
            title: page.window.settings_title
            subtitle: Texts.settings_subtitle
        }

        CardPanel {
            id: appearance_card
            objectName: "appearance_card"
            width: column.width
            height: Math.max(appearance_label.implicitHeight, 32) + 28

            StaticText {
                id: appearance_label
                objectName: "appearance_label"
                x: 20
                y: 14
                width: Math.max(0, appearance_card.width - 40 - 16 - 210)
                height: appearance_card.height - 28
                text: page.window.appearance_label
                font.pixelSize: 14
                font.weight: 600
                color: Theme.contrast
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            OptionRow {
                objectName: "appearance_choice"
                x: appearance_card.width - 20 - 210
                y: 14
                width: 210
                height: 32
                first_label: page.window.light_label
                second_label: page.window.dark_label
                selected_index: Theme.dark ? 1 : 0
                ring_name: "AppearanceFocusRing"
                group_name: appearance_label.text
                onOption_clicked: index => page.window.dark_mode_changed(Math.abs(index - 1) < 0.000001)
            }
        }

        CardPanel {
            id: behaviour_card
            objectName: "behaviour_card"
            width: column.width
            height: behaviour_rows.implicitHeight + 40

            Column {
                id: behaviour_rows
                x: 20
                y: 20
                width: Math.max(0, behaviour_card.width - 40)
                spacing: 14

                LinkedSwitch {
                    objectName: "run_in_background_switch"
                    width: behaviour_rows.width
                    text: page.window.run_in_background_label
                    enabled: !page.window.read_only
                    linked: page.window.run_in_background
                    onClicked_to: on => {
                        page.window.run_in_background = on;
                        page.window.run_in_background_changed(on);
                    }
                }
                LinkedSwitch {
                    objectName: "start_with_windows_switch"
                    width: behaviour_rows.width
                    text: page.window.start_with_windows_label
                    enabled: !page.window.read_only
                    linked: page.window.start_with_windows
                    onClicked_to: on => {
                        page.window.start_with_windows = on;
                        page.window.start_with_windows_changed(on);
                    }
                }
                LinkedSwitch {
                    objectName: "auto_quiet_switch"
                    width: behaviour_rows.width
                    text: page.window.auto_quiet_label
                    enabled: !page.window.read_only
                    linked: page.window.auto_quiet
                    onClicked_to: on => {
                        page.window.auto_quiet = on;
                        page.window.auto_quiet_changed(on);
                    }
                }
                // The note names a command-line option ("--background"), which a line never
                // splits: word joiners (invisible) hold its dashes to each other and to the name.
                // Assistive technology reads the note as written.
                NoteText {
                    objectName: "background_note"
                    width: behaviour_rows.width
                    text: page.window.background_note.replace(/--(?=[A-Za-z])/g, "-\u2060-\u2060")
                    wrapMode: Text.WordWrap
                    Accessible.name: page.window.background_note
                }
            }
        }

        CardPanel {
            id: overlay_card
            objectName: "overlay_card"
            width: column.width
            height: overlay_rows.implicitHeight + 20 + 14

            Column {
                id: overlay_rows
                x: 20
                y: 20
                width: Math.max(0, overlay_card.width - 40)
                spacing: 6

                LinkedSwitch {
                    objectName: "overlay_switch"
                    width: overlay_rows.width
                    text: Texts.overlay_option_label
                    linked: page.window.overlay_enabled
                    onClicked_to: on => {
                        page.window.overlay_enabled = on;
                        page.window.overlay_changed(on);
                    }
                }
                PositionRow {
                    objectName: "vertical_row"
                    width: overlay_rows.width
                    ring_name: "OverlayVerticalFocusRing"
                    top_padding: 8
                    text: Texts.vertical_label
                    first_label: Texts.corner_top_label
                    second_label: Texts.corner_bottom_label
                    selected_index: page.window.overlay_top ? 0 : 1
                    onOption_clicked: index => {
                        page.window.overlay_top = index === 0;
                        page.window.overlay_corner_changed(page.window.overlay_top, page.window.overlay_left);
                    }
                }
                PositionRow {
                    objectName: "horizontal_row"
                    width: overlay_rows.width
                    ring_name: "OverlayHorizontalFocusRing"
                    text: Texts.horizontal_label
                    first_label: Texts.corner_left_label
                    second_label: Texts.corner_right_label
                    selected_index: page.window.overlay_left ? 0 : 1
                    onOption_clicked: index => {
                        page.window.overlay_left = index === 0;
                        page.window.overlay_corner_changed(page.window.overlay_top, page.window.overlay_left);
                    }
                }
                NoteText {
                    objectName: "overlay_note"
                    width: overlay_rows.width
                    text: Texts.overlay_option_note
                    wrapMode: Text.WordWrap
                }
            }
        }

        Item {
            objectName: "hide_now_row"
            width: column.width
            height: 36

            ActionButton {
                objectName: "hide_now_button"
                width: Math.max(32, Math.min(implicitWidth, column.width))
                height: 36
                text: page.window.hide_now_label
                ring_name: "HideNowFocusRing"
                onClicked: page.window.hide_now()
            }
        }
    }
}
