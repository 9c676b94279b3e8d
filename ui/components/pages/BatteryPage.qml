import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The Battery page: the battery's power, charge and health. The header row carries the charge
// badge ("charging" or "on battery") while a battery is present, its place kept when it hides;
// then the power and charge tiles (their captions say "not available" without a battery), the
// power card, the charge gauge (which grows from the middle and shows only above 0 %, its place
// kept), how the power figure is read, and the HEALTH card of the battery section's detail rows
// (BatteryDetailRow; the section's note is not shown). It raises no callback.
PageScaffold {
    id: page
    objectName: "battery_page"

    index: Pages.Battery
    body: column

    readonly property bool present: window.battery_present
    readonly property real percent: window.battery_percent
    // The fill's width on a track as wide as the column: none unless the percent is above 0,
    // never past the track.
    readonly property real fill_width: percent > 0 ? Math.min(column.width, column.width * percent / 100) : 0

    ColumnLayout {
        id: column
        objectName: "content_column"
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
                title: page.window.nav_label(page.index)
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
                        text: page.window.battery_charging ? Texts.charging_label : Texts.on_battery_label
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
                value: page.window.battery_power_text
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
                value: page.window.battery_percent_text
                note: page.present ? page.window.battery_time_text : Texts.not_available_label
                accent: Theme.green
            }
        }

        StatCard {
            objectName: "power_stat_card"
            // As wide as the column: the width its figures would need changes every second.
            implicitWidth: column.width
            Layout.preferredWidth: column.width
            Layout.minimumHeight: 210
            Layout.preferredHeight: Math.max(210, implicitHeight)
            Layout.fillHeight: false
            line_path: page.window.power_card.line_path
            subtitle: page.window.power_card.subtitle
            footnote: page.window.power_card.footnote
            full_footnote: page.window.power_card.full_footnote
            area_path: page.window.power_card.area_path
            kind: page.window.power_card.kind
            title: page.window.power_card.title
            scale_top: page.window.power_card.scale_top
            scale_bottom: page.window.power_card.scale_bottom
            value: page.window.power_card.value
            reading: page.window.power_card.reading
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

        CaptionText {
            objectName: "power_explanation"
            Layout.preferredWidth: column.width
            text: Texts.battery_power_explanation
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
