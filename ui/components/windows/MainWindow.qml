import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Velarin.Components

// The desktop program's main window: a frameless window with its own title bar, the sidebar of
// navigation entries, the page area that holds the page of `page_index` (one page alive at a
// time), the status bar and, over everything while `notice_acknowledged` is false, the first-run
// notice.
//
// A page's QML (and the notice's) is loaded when its place first holds it (setSource, with the
// window as the page's `window`), so that the pages never shown cost nothing.
//
// Its properties, models and callbacks are those of MainWindowSurface, the contract with the rest
// of the program. Pages get the window through their required `window` property (typed as that
// surface) and size themselves to the page area (`content_width` x `content_height`). The close
// request (title bar or system) goes through the close hook that the shell installs in C++
// (main_window.hpp).
MainWindowSurface {
    id: root
    objectName: "main_window"

    content_width: page_area.width
    content_height: page_area.height

    title: Texts.product_name
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Theme.window_background
    width: 1120
    height: 720
    minimumWidth: 860
    // 560 px, or more when the sidebar's fixed content (heading, every navigation entry and the
    // footer card) needs it, so that it is never cut off.
    minimumHeight: Math.max(560, title_bar.height + status_bar.height + sidebar.implicitHeight)

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: Theme.window_background
    }

    // Title bar, body row and status bar. While the notice is shown none of it takes the pointer
    // or the keyboard: the notice is modal.
    ColumnLayout {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        spacing: 0
        enabled: root.notice_acknowledged

        TitleBar {
            id: title_bar
            objectName: "title_bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            Layout.minimumHeight: 42
            Layout.maximumHeight: 42
            app_name: Texts.product_name
            app_subtitle: "SANTÉ MATÉRIELLE"
            page_icon: root.current_page_icon
            page_title: root.current_page_title
            health_level: root.health_level
            health_summary: root.health_summary
            maximized: root.maximized
            onMinimize_clicked: root.showMinimized()
            onMaximize_clicked: root.maximized ? root.showNormal() : root.showMaximized()
            onClose_clicked: root.close()
            onDrag_pressed: root.title_bar_pressed()
            onDrag_moved: (dx, dy) => root.title_bar_dragged(dx, dy)
        }

        Item {
            id: body
            objectName: "body"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Sidebar {
                id: sidebar
                objectName: "sidebar"
                x: 0
                width: implicitWidth
                height: body.height
                main_window: root
            }

            Item {
                id: page_area
                objectName: "page_area"
                x: sidebar.width
                width: Math.max(0, body.width - sidebar.width)
                height: body.height

                Loader {
                    objectName: "system_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.System
                    Component.onCompleted: setSource("SystemPage.qml", { window: root })
                }
                Loader {
                    objectName: "supervision_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Supervision
                    Component.onCompleted: setSource("SupervisionPage.qml", { window: root })
                }
                Loader {
                    objectName: "performance_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Performance
                    Component.onCompleted: setSource("PerformancePage.qml", { window: root })
                }
                Loader {
                    objectName: "battery_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Battery
                    Component.onCompleted: setSource("BatteryPage.qml", { window: root })
                }
                Loader {
                    objectName: "devices_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Devices
                    Component.onCompleted: setSource("DevicesPage.qml", { window: root })
                }
                Loader {
                    objectName: "thermal_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Thermal
                    Component.onCompleted: setSource("ThermalPage.qml", { window: root })
                }
                // BIOS, Profiles and Stability share one page, which follows page_index itself.
                Loader {
                    objectName: "placeholder_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Bios || root.page_index === Pages.Profiles
                            || root.page_index === Pages.Stability
                    Component.onCompleted: setSource("PlaceholderPage.qml", { window: root })
                }
                Loader {
                    objectName: "diagnostics_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Diagnostics
                    Component.onCompleted: setSource("DiagnosticsPage.qml", { window: root })
                }
                Loader {
                    objectName: "settings_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.Settings
                    Component.onCompleted: setSource("SettingsPage.qml", { window: root })
                }
                Loader {
                    objectName: "about_page_place"
                    anchors.fill: parent
                    active: root.page_index === Pages.About
                    Component.onCompleted: setSource("AboutPage.qml", { window: root })
                }
            }
        }

        StatusBar {
            id: status_bar
            objectName: "status_bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            Layout.minimumHeight: 30
            Layout.maximumHeight: 30
        }
    }

    // The first-run notice, over everything else.
    Loader {
        objectName: "notice_place"
        anchors.fill: parent
        active: !root.notice_acknowledged
        Component.onCompleted: setSource("NoticeDialog.qml", { main_window: root })
    }

    // The frameless window is still resized from its edges.
    ResizeBorder {
        objectName: "resize_border"
        anchors.fill: parent
        target: root
        enabled: !root.maximized
    }
}
