import QtQuick
import QtQuick.Layouts

// The Battery page (page 5): the battery's power, charge and health. One column 30 px in from the
// page's edges, blocks 16 px apart and packed from the top:
// - the header row: the page header (eyebrow "ENERGY", title the label of navigation entry 5)
//   and, at its top right, the charge badge ("charging" or "on battery", 30 px high, its text's
//   width + 24), shown only while a battery is present; the badge's place stays when it hides;
// - two figure tiles sharing the width 12 px apart: the instantaneous power (amber accent) and
//   the charge level (green accent); without a battery both captions read "not available on this
//   machine" while the values stay;
// - the power card (`power_card`), at least 210 px high;
// - the charge gauge: an 8 px track as wide as the column, its green fill C x percent / 100 wide
//   (clamped to the track) and centred in it, so it grows from the middle; track and fill show
//   only while the percent is above 0 (not at 0, below or not a number), and their 8 px and the
//   spacing before them stay when they hide;
// - how the power figure is read, the HEALTH heading and the card of the battery section's detail
//   rows (BatteryDetailRow); the section's note is not shown.
// The page only shows the window's properties; it raises no callback.
PageScaffold {
    id: page
    objectName: "battery_page"

    readonly property MainWindowSurface w: main_window
    // Entry 5 of the window's sections (a map with note and rows), or null without one.
    readonly property var section: w && w.source_rows && w.source_rows.count > 5 ? w.source_rows.records[5] : null
    readonly property bool present: w ? w.battery_present : false
    readonly property real percent: w ? w.battery_percent : 0
    // The fill's width on a track as wide as the column: none unless the percent is above 0,
    // never past the track.
    readonly property real fill_width: percent > 0 ? Math.min(column.width, column.width * percent / 100) : 0

    content_height: column.implicitHeight + 60

    ColumnLayout {
        id: column
        objectName: "content_column"
        x: 30
        y: 30
        width: Math.max(0, page.content_width - 60)
        height: implicitHeight
        spacing: 16

        RowLayout {
            objectName: "header_row"
            Layout.preferredWidth: column.width
            spacing: 0

            PageHeader {
                objectName: "page_header"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                eyebrow: Texts.energy_heading
                title: page.w ? page.w.nav_label(5) : ""
                subtitle: Texts.battery_subtitle
            }

            // The badge's place keeps its width while there is no battery.
            Item {
                readonly property real badge_width: Math.ceil(badge_text.implicitWidth) + 24

                objectName: "charge_badge_place"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: badge_width
                Layout.minimumWidth: badge_width
                Layout.maximumWidth: badge_width
                Layout.preferredHeight: 30

                Rectangle {
                    objectName: "charge_badge"
                    width: parent.width
                    height: 30
                    visible: page.present
                    radius: 15
                    color: Theme.card_background

                    StaticText {
                        id: badge_text
                        objectName: "charge_badge_text"
                        x: 12
                        width: Math.max(0, parent.width - 24)
                        height: 30
                        text: page.w && page.w.battery_charging ? Texts.charging_label : Texts.on_battery_label
                        font.pixelSize: 10
                        font.weight: 600
                        font.letterSpacing: 1
                        color: Theme.text
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        RowLayout {
            id: tiles
            objectName: "tiles_row"
            Layout.preferredWidth: column.width
            spacing: 12

            readonly property real tile_width: (column.width - 12) / 2

            StatTile {
                objectName: "power_tile"
                Layout.preferredWidth: tiles.tile_width
                Layout.minimumWidth: tiles.tile_width
                Layout.maximumWidth: tiles.tile_width
                Layout.fillHeight: true
                label: Texts.instant_power_label
                value: page.w ? page.w.battery_power_text : ""
                note: page.present ? Texts.battery_source_value : Texts.not_available_label
                accent: Theme.amber
            }
            StatTile {
                objectName: "charge_tile"
                Layout.preferredWidth: tiles.tile_width
                Layout.minimumWidth: tiles.tile_width
                Layout.maximumWidth: tiles.tile_width
                Layout.fillHeight: true
                label: Texts.charge_level_label
                value: page.w ? page.w.battery_percent_text : ""
                note: page.present && page.w ? page.w.battery_time_text : Texts.not_available_label
                accent: Theme.green
            }
        }

        StatCard {
            objectName: "power_stat_card"
            Layout.preferredWidth: column.width
            Layout.minimumHeight: 210
            Layout.preferredHeight: Math.max(210, implicitHeight)
            Layout.fillHeight: false
            card: page.w ? page.w.power_card : ({})
        }

        Item {
            objectName: "charge_gauge_place"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: 8
            Layout.minimumHeight: 8
            Layout.maximumHeight: 8

            Rectangle {
                id: track
                objectName: "charge_gauge"
                width: parent.width
                height: 8
                visible: page.percent > 0
                radius: 4
                color: Theme.card_background

                Rectangle {
                    objectName: "charge_gauge_fill"
                    x: (track.width - width) / 2
                    width: page.fill_width
                    height: 8
                    radius: 4
                    color: Theme.green
                }
            }
        }

        StaticText {
            objectName: "power_explanation"
            Layout.preferredWidth: column.width
            text: Texts.battery_power_explanation
            font.pixelSize: 11
            color: Theme.text_muted
            wrapMode: Text.Wrap
        }

        SectionLabel {
            objectName: "health_heading"
            Layout.preferredWidth: column.width
            text: Texts.battery_health_heading
        }

        DetailCard {
            objectName: "detail_card"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: implicitHeight
            rows: page.section ? page.section.rows : null
            row_name: "BatteryDetailRow"
        }
    }
}
