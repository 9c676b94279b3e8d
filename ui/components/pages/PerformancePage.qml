import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The Performance page: load, power plan and power draw of the processor. Under the page header:
// the average-load and busiest-core tiles (captioned with the number of logical cores), USAGE MODE
// (the Eco, Balanced and Performance buttons and the plan status), POWER DRAW (the processor's and
// the battery's power, or "not available" with the reason; a figure too wide for its tile is drawn
// smaller rather than cut), PER-CORE LOAD (one CoreLoadBar per row of `core_loads` in view, four
// to a grid row, or the CoreCountersNote while there is none) and DETAILS (the page section's rows and its
// note, whose place stays while it is empty).
//
// The buttons map the on-screen order to the plan indexes: Eco raises `apply_usage_mode(UsageMode.PowerSaver)`,
// Balanced `apply_usage_mode(UsageMode.Balanced)`, Performance `apply_usage_mode(UsageMode.HighPerformance)`, by click, Space or Return,
// whichever is highlighted; a held key switches once (each switch starts a process). The button
// of `usage_mode` is drawn primary and the others glass: the highlight moves only when the
// program writes `usage_mode`, never by the click itself. Nothing else is raised.
PageScaffold {
    id: page
    objectName: "performance_page"

    index: Pages.Performance
    body: column

    // Two tiles and the 12 px between them fill the column.
    readonly property real tile_width: Math.max(0, (column_width - 12) / 2)
    readonly property string cores_caption: window.logical_core_count + " " + Texts.logical_cores_label
    readonly property string details_note_text: section && section.note ? String(section.note) : ""
    readonly property int core_count: window.core_loads ? window.core_loads.count : 0

    // A layout, not a positioner: a flat cell (the grid without cards) keeps its place and the
    // spacing around it.
    ColumnLayout {
        id: column
        objectName: "content_column"
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: column.width
            eyebrow: "PERFORMANCE"
            title: page.window.nav_label(page.index)
            subtitle: Texts.performance_subtitle
        }

        Row {
            objectName: "summary_row"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: Math.max(average_load_tile.implicitHeight, busiest_core_tile.implicitHeight)
            spacing: 12

            StatTile {
                id: average_load_tile
                objectName: "average_load_tile"
                width: page.tile_width
                height: parent.height
                label: Texts.average_load_label
                value: page.window.average_load_text
                note: page.cores_caption
                accent: Theme.salmon
                fit_value: true
            }
            StatTile {
                id: busiest_core_tile
                objectName: "busiest_core_tile"
                width: page.tile_width
                height: parent.height
                label: Texts.busiest_core_label
                value: page.window.busiest_core_text
                note: page.cores_caption
                accent: Theme.amber
                fit_value: true
            }
        }

        SectionLabel {
            objectName: "usage_heading_label"
            Layout.preferredWidth: column.width
            text: Texts.usage_mode_heading
        }

        CardPanel {
            objectName: "usage_card"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: Theme.card_padding + 36 + 10 + plan_status_text.height + Theme.card_padding

            // The three buttons start from their natural widths (label + 32) and share what is
            // left of the row equally; in a row too narrow for that they share it in three equal
            // parts and cut their labels.
            Item {
                id: mode_button_row
                objectName: "mode_button_row"
                x: Theme.card_padding
                y: Theme.card_padding
                width: Math.max(0, column.width - 2 * Theme.card_padding)
                height: 36

                readonly property real room: width - 16
                readonly property real natural: eco_button.implicitWidth + balanced_button.implicitWidth
                                                + performance_button.implicitWidth
                readonly property real extra: (room - natural) / 3
                function width_of(button) {
                    return extra >= 0 ? button.implicitWidth + extra : Math.max(0, room / 3);
                }

                ActionButton {
                    id: eco_button
                    objectName: "eco_button"
                    x: 0
                    width: mode_button_row.width_of(eco_button)
                    text: Texts.eco_mode_label
                    primary: page.window.usage_mode === UsageMode.PowerSaver
                    repeat_activates: false
                    ring_name: "EcoModeFocusRing"
                    onClicked: page.window.apply_usage_mode(UsageMode.PowerSaver)
                }
                ActionButton {
                    id: balanced_button
                    objectName: "balanced_button"
                    x: eco_button.x + eco_button.width + 8
                    width: mode_button_row.width_of(balanced_button)
                    text: Texts.balanced_mode_label
                    primary: page.window.usage_mode === UsageMode.Balanced
                    repeat_activates: false
                    ring_name: "BalancedModeFocusRing"
                    onClicked: page.window.apply_usage_mode(UsageMode.Balanced)
                }
                ActionButton {
                    id: performance_button
                    objectName: "performance_button"
                    x: balanced_button.x + balanced_button.width + 8
                    width: mode_button_row.width_of(performance_button)
                    text: Texts.performance_mode_label
                    primary: page.window.usage_mode === UsageMode.HighPerformance
                    repeat_activates: false
                    ring_name: "PerformanceModeFocusRing"
                    onClicked: page.window.apply_usage_mode(UsageMode.HighPerformance)
                }
            }

            // An empty status still takes one line.
            CaptionText {
                id: plan_status_text
                objectName: "plan_status_text"
                x: Theme.card_padding
                y: 64
                width: Math.max(0, column.width - 2 * Theme.card_padding)
                text: page.window.plan_status
                wrapMode: Text.Wrap
            }
        }

        SectionLabel {
            objectName: "power_heading_label"
            Layout.preferredWidth: column.width
            text: Texts.power_draw_heading
        }

        Row {
            objectName: "power_row"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: Math.max(cpu_power_tile.implicitHeight, battery_power_tile.implicitHeight)
            spacing: 12

            StatTile {
                id: cpu_power_tile
                objectName: "cpu_power_tile"
                width: page.tile_width
                height: parent.height
                label: Texts.cpu_power_source_label
                value: page.window.cpu_power_text
                note: page.window.cpu_power_source
                accent: Theme.amber
                fit_value: true
            }
            StatTile {
                id: battery_power_tile
                objectName: "battery_power_tile"
                readonly property bool present: page.window.battery_present
                width: page.tile_width
                height: parent.height
                label: Texts.battery_power_source_label
                value: present ? page.window.battery_power_text : Texts.not_available_label
                note: present ? page.window.battery_percent_text : page.window.battery_power_note
                accent: Theme.salmon
                fit_value: true
            }
        }

        SectionLabel {
            objectName: "cores_heading_label"
            Layout.preferredWidth: column.width
            text: Texts.per_core_heading
        }

        // Present only while there is no per-core row: hidden, it takes no place and no spacing.
        Loader {
            objectName: "counters_note_place"
            Layout.preferredWidth: column.width
            visible: active
            active: page.core_count === 0
            sourceComponent: Component {
                CoreCountersNote {
                    objectName: "CoreCountersNote"
                    width: column.width
                }
            }
        }

        // Card i in column i mod 4 and grid row i / 4, 10 px apart both ways; only as many columns
        // as cards when there are fewer than four. The columns share the width in equal parts (to
        // the pixel),
        // whatever the cards' texts say each second (a card too narrow for its texts cuts them),
        // so the page is never laid out again for a changed figure. The grid is as tall as all its
        // rows, but only the grid rows on screen (and the one beyond each edge) have their cards:
        // scrolling creates the cards that come into view and drops those that leave, so a
        // machine of 256 processors costs what one of a few does.
        Item {
            id: core_grid
            objectName: "core_grid"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: rows_used > 0 ? rows_used * 112 + (rows_used - 1) * 10 : 0

            readonly property int columns_used: Math.min(4, page.core_count)
            readonly property int rows_used: Math.ceil(page.core_count / 4)
            readonly property real card_width: columns_used > 0 ? Math.max(0, (width - 10 * (columns_used - 1)) / columns_used) : 0

            // The grid rows in view: from the scroll position and the grid's place in the content.
            readonly property Flickable view: page.scroll_view.contentItem as Flickable
            readonly property real top_in_content: column.y + y
            readonly property int first_row: view ? Math.max(0, Math.floor((view.contentY - top_in_content) / 122) - 1) : 0
            readonly property int last_row: view ? Math.min(rows_used - 1, Math.floor((view.contentY + view.height - top_in_content) / 122) + 1)
                                                 : rows_used - 1
            readonly property int first_index: first_row * 4
            readonly property int shown_count: Math.max(0, Math.min(page.core_count, (last_row + 1) * 4) - first_index)
            // The cards on screen, without the rows beyond the edges: the program draws the curves
            // and figures of these only (the others keep their label until they come on screen).
            readonly property int view_first_index: view ? Math.max(0, Math.floor((view.contentY - top_in_content) / 122)) * 4 : 0
            readonly property int view_count: view ? Math.max(0, Math.min(page.core_count, (Math.floor((view.contentY + view.height - top_in_content) / 122) + 1) * 4) - view_first_index)
                                                   : page.core_count

            // Told as they change.
            function report_rows_in_view() {
                page.window.core_rows_in_view(view_first_index, view_count);
            }
            onView_first_indexChanged: report_rows_in_view()
            onView_countChanged: report_rows_in_view()
            Component.onCompleted: report_rows_in_view()

            // Bumped whenever the rows change, so that the cards read their records again.
            property int revision: 0
            Connections {
                target: page.window.core_loads
                function onRecords_changed() {
                    core_grid.revision += 1;
                }
            }

            Repeater {
                id: bars
                model: core_grid.shown_count
                delegate: CoreLoadBar {
                    required property int index
                    readonly property int core_index: core_grid.first_index + index

                    objectName: "CoreLoadBar"
                    // The row's record, whose fields fill the card's required properties.
                    readonly property var record: core_grid.revision >= 0 ? page.window.core_loads.get(core_index) : ({})
                    curve: record.curve
                    frequency: record.frequency
                    label: record.label
                    load_text: record.load_text
                    load: record.load
                    row_index: core_index
                    // On whole pixels, both edges rounded alike: the gaps stay 10 px and the
                    // last column's right edge is the grid's, where every other card's is drawn
                    // (a card at a half pixel is drawn a pixel wider).
                    readonly property real column_left: (core_index % 4) * (core_grid.card_width + 10)
                    x: Math.round(column_left)
                    y: Math.floor(core_index / 4) * 122
                    width: Math.round(column_left + core_grid.card_width) - x
                }
            }
        }

        SectionLabel {
            objectName: "details_heading_label"
            Layout.preferredWidth: column.width
            text: Texts.details_heading
        }

        DetailCard {
            objectName: "details_card"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: implicitHeight
            rows: page.section ? page.section.rows : null
            row_name: "PerformanceDetailRow"
        }

        // The note's cell stays while the note is empty; only the text is hidden.
        Item {
            objectName: "details_note_place"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: details_note.height

            CaptionText {
                id: details_note
                objectName: "details_note"
                width: parent.width
                visible: text !== ""
                text: page.details_note_text
                wrapMode: Text.Wrap
            }
        }
    }
}
