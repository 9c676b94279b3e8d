import QtQuick
import QtQuick.Layouts

// The Supervision page (page 2): live monitoring. One column 30 px in from the page's edges,
// blocks 16 px apart and packed from the top:
// - the page header (its title is the label of navigation entry 2);
// - the alerts panel: the alerts title, then one AlertRow (a GaugeRow) per row of `alert_rows`,
//   10 px apart inside 20 px of padding;
// - the grid of live cards, one SupervisionMonitorCard (a StatCard) per row of `monitor_cards`,
//   two columns, each card at least 200 px tall;
// - the note on how the curves are recorded.
// The page only shows the window's properties and models, which the program rewrites once a
// second; it raises no callback.
PageScaffold {
    id: page
    objectName: "supervision_page"

    readonly property MainWindowSurface w: main_window

    content_height: column.implicitHeight + 60

    ColumnLayout {
        id: column
        objectName: "content_column"
        x: 30
        y: 30
        width: Math.max(0, page.content_width - 60)
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: column.width
            eyebrow: Texts.supervision_title
            title: page.w ? page.w.nav_label(2) : ""
            subtitle: Texts.supervision_subtitle
        }

        CardPanel {
            objectName: "alerts_panel"
            Layout.preferredWidth: column.width
            Layout.preferredHeight: alerts.implicitHeight + 40

            ColumnLayout {
                id: alerts
                x: 20
                y: 20
                width: Math.max(0, parent.width - 40)
                height: implicitHeight
                spacing: 10

                StaticText {
                    objectName: "alerts_title"
                    Layout.fillWidth: true
                    text: page.w ? page.w.alerts_title : ""
                    font.pixelSize: 12
                    font.weight: 600
                    color: Theme.contrast
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Repeater {
                    model: page.w ? page.w.alert_rows : null
                    // A GaugeRow's preferred height already holds its padding above and below.
                    delegate: GaugeRow {
                        required name
                        required detail
                        required status
                        required level

                        objectName: "AlertRow"
                        Layout.fillWidth: true
                        Layout.minimumHeight: implicitHeight
                        Layout.maximumHeight: implicitHeight
                    }
                }
            }
        }

        CardGrid {
            objectName: "cards_grid"
            Layout.preferredWidth: column.width
            model: page.w ? page.w.monitor_cards : null
            card_name: "SupervisionMonitorCard"
        }

        StaticText {
            objectName: "curves_note"
            Layout.preferredWidth: column.width
            text: Texts.curves_note
            font.pixelSize: 11
            color: Theme.text_muted
            wrapMode: Text.Wrap
        }
    }
}
