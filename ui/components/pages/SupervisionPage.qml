import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The Supervision page: live monitoring. Under the page header, the alerts panel (one AlertRow per
// row of `alert_rows`), the grid of live cards (SupervisionMonitorCard) and the note on how the
// curves are recorded. The program rewrites what it shows once a second; it raises no callback.
PageScaffold {
    id: page
    objectName: "supervision_page"

    index: Pages.Supervision
    body: column

    ColumnLayout {
        id: column
        objectName: "content_column"
        height: implicitHeight
        spacing: 16

        PageHeader {
            objectName: "page_header"
            Layout.preferredWidth: column.width
            eyebrow: Texts.supervision_title
            title: page.window.nav_label(page.index)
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

                CardTitle {
                    objectName: "alerts_title"
                    Layout.fillWidth: true
                    text: page.window.alerts_title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Repeater {
                    model: page.window.alert_rows
                    // A GaugeRow's preferred height already holds its padding above and below.
                    delegate: GaugeRow {
                        required name
                        required detail
                        required status
                        required level

                        objectName: "AlertRow"
                        // As wide as the panel: its texts' natural width follows each second's
                        // figures and would lay the panel out again for nothing.
                        implicitWidth: alerts.width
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
            // The charts scrolled out of view wait.
            view: page.scroll_view.contentItem as Flickable
            top_in_content: column.y + y
            model: page.window.monitor_cards
            card_name: "SupervisionMonitorCard"
        }

        CaptionText {
            objectName: "curves_note"
            Layout.preferredWidth: column.width
            text: Texts.curves_note
            wrapMode: Text.Wrap
        }
    }
}
