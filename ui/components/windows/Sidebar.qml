import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The main window's sidebar: the "NAVIGATION" heading, one navigation entry per row of the
// window's `nav_items` (its row index is the page index it selects), a flexible gap and the footer
// card with the read-only badge, the version and the sampling rate, over a 1 px right edge line.
//
// The content column stands 14 px from the top and 10 px from the bottom, 14 px in from each
// side (208 px wide); the entries are 32 px high, 2 px apart. `implicitHeight` is the height the
// fixed content needs, which the window keeps as its minimum body height.
Rectangle {
    id: sidebar

    property MainWindowSurface main_window: null

    implicitWidth: 236
    implicitHeight: 14 + column.implicitHeight + 10
    color: Theme.card_fill

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: 208
        height: Math.max(implicitHeight, sidebar.height - 24)
        spacing: 2

        StaticText {
            objectName: "navigation_heading"
            Layout.preferredWidth: 208
            text: "NAVIGATION"
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 2
            color: Theme.text_muted
        }

        Item {
            Layout.preferredWidth: 208
            Layout.preferredHeight: 6
        }

        Repeater {
            model: sidebar.main_window ? sidebar.main_window.nav_items : null

            delegate: NavItem {
                required property var model
                required property int index

                objectName: "nav_item"
                Layout.preferredWidth: 208
                Layout.preferredHeight: 32
                Layout.minimumHeight: 32
                Layout.maximumHeight: 32
                icon: model.icon
                label: model.label
                ready: model.ready
                selected: sidebar.main_window.page_index === index
                badge_text: Texts.soon_badge
                onClicked: {
                    sidebar.main_window.page_index = index;
                    sidebar.main_window.page_selected(index);
                }
            }
        }

        // Pushes the footer card to the bottom; shrinks to nothing when the sidebar is short.
        Item {
            objectName: "flexible_gap"
            Layout.preferredWidth: 208
            Layout.fillHeight: true
        }

        Rectangle {
            objectName: "footer_card"
            Layout.preferredWidth: 208
            Layout.preferredHeight: implicitHeight
            implicitHeight: footer.implicitHeight + 20
            radius: 16
            color: Theme.card_background

            ColumnLayout {
                id: footer
                x: 10
                y: 10
                width: 188
                spacing: 3

                StaticText {
                    objectName: "read_only_keyboard_badge"
                    Layout.preferredWidth: 188
                    text: Texts.read_only_keyboard_badge
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.5
                    color: Theme.green
                }
                StaticText {
                    objectName: "sidebar_version"
                    Layout.preferredWidth: 188
                    text: Texts.version_label
                    font.family: Theme.mono_font_family
                    font.pixelSize: 9
                    color: Theme.text_muted
                }
                StaticText {
                    objectName: "sampling_line"
                    Layout.preferredWidth: 188
                    text: "1 Hz · local"
                    font.pixelSize: 9
                    color: Theme.text_muted
                }
            }
        }
    }

    // The right edge line, drawn over the sidebar's other children.
    Rectangle {
        objectName: "sidebar_edge"
        x: 235
        y: 0
        width: 1
        height: sidebar.height
        color: Theme.border
    }
}
