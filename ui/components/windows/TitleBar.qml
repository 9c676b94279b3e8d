import QtQuick
import QtQuick.Layouts
import Velarin.Components

// The main window's top band, 42 px high, in place of a system frame: the logo with the product
// name and the subtitle, a divider, the current page's icon and name, an empty stretch, the
// machine's health as a coloured dot with its summary, and the minimise, maximise/restore and
// close buttons (named for assistive technology by the Texts global: Windows' own names).
//
// Everything but the caption buttons is a drag area: a left press raises `drag_pressed`, every
// move while the button is held raises `drag_moved` with the pointer's movement since the press
// (the window follows the pointer, so after a move this is the movement since that move), and a
// double click raises `maximize_clicked`. The bar never acts on the window itself: the main
// window answers its signals. Nothing here takes keyboard focus.
Rectangle {
    id: bar

    property string app_name: ""
    property string app_subtitle: ""
    property string page_icon: ""
    property string page_title: ""
    property int health_level: HealthLevel.NotEvaluable
    property string health_summary: ""
    property bool maximized: false

    readonly property string maximize_glyph: maximized ? "M4.5 2.5H9.5V7.5 M2.5 4.5H7.5V9.5H2.5Z"
                                                       : "M2.5 2.5H9.5V9.5H2.5Z"
    readonly property color health_color: health_level === HealthLevel.Good ? Theme.green
                                          : health_level === HealthLevel.Attention ? Theme.amber
                                                                                   : Theme.text_muted

    signal minimize_clicked()
    signal maximize_clicked()
    signal close_clicked()
    signal drag_pressed()
    signal drag_moved(real dx, real dy)

    implicitHeight: 42
    color: Theme.panel_fill

    Rectangle {
        objectName: "title_bar_line"
        x: 0
        y: 41
        width: bar.width
        height: 1
        color: Theme.border
    }

    MouseArea {
        id: drag_area
        objectName: "drag_area"
        x: 0
        y: 0
        width: bar.width
        height: Theme.large_size
        acceptedButtons: Qt.LeftButton

        property real press_x: 0
        property real press_y: 0

        onPressed: mouse => {
            press_x = mouse.x;
            press_y = mouse.y;
            bar.drag_pressed();
        }
        onPositionChanged: mouse => {
            if (pressed)
                bar.drag_moved(mouse.x - press_x, mouse.y - press_y);
        }
        onDoubleClicked: bar.maximize_clicked()
    }

    RowLayout {
        x: 14
        y: 0
        width: Math.max(0, bar.width - 14)
        height: Theme.large_size
        spacing: 10

        // Brand: logo, then the name over the subtitle.
        RowLayout {
            objectName: "brand"
            Layout.fillWidth: false // a nested layout would take the free width
            spacing: 8
            Layout.alignment: Qt.AlignVCenter

            Image {
                objectName: "logo"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Layout.alignment: Qt.AlignVCenter
                source: "image://velarin/logo"
                sourceSize.width: 40
                sourceSize.height: 40
                fillMode: Image.PreserveAspectFit
                smooth: true
                Accessible.role: Accessible.Graphic
                Accessible.name: ""
            }
            ColumnLayout {
                spacing: 1
                Layout.alignment: Qt.AlignVCenter

                StaticText {
                    objectName: "app_name"
                    Layout.fillWidth: true
                    text: bar.app_name
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.2
                    color: Theme.contrast
                }
                StaticText {
                    objectName: "app_subtitle"
                    Layout.fillWidth: true
                    text: bar.app_subtitle
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.6
                    color: Theme.accent
                }
            }
        }

        Rectangle {
            objectName: "divider"
            Layout.preferredWidth: 1
            Layout.preferredHeight: 18
            Layout.alignment: Qt.AlignVCenter
            color: Theme.border
        }

        // The current page: its icon (the place stays when there is none) and its name.
        RowLayout {
            objectName: "page_badge"
            Layout.fillWidth: false // a nested layout would take the free width
            spacing: 7
            Layout.alignment: Qt.AlignVCenter

            IconPath {
                objectName: "page_icon"
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                Layout.alignment: Qt.AlignVCenter
                path: bar.page_icon
                stroke_color: Theme.text_muted
                stroke_width: 1.05
            }
            StaticText {
                objectName: "page_title"
                text: bar.page_title
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: Theme.text_muted
            }
        }

        Item {
            objectName: "spacer"
            Layout.fillWidth: true
        }

        // Health: a dot with its halo, then the summary.
        RowLayout {
            objectName: "health"
            Layout.fillWidth: false // a nested layout would take the free width
            spacing: 7
            Layout.alignment: Qt.AlignVCenter

            Item {
                objectName: "health_dot"
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                Layout.alignment: Qt.AlignVCenter

                Rectangle {
                    objectName: "health_halo"
                    width: 14
                    height: 14
                    radius: 7
                    opacity: 0.22
                    color: bar.health_color
                }
                Rectangle {
                    objectName: "health_centre"
                    x: 4
                    y: 4
                    width: 6
                    height: 6
                    radius: 3
                    color: bar.health_color
                }
            }
            StaticText {
                objectName: "health_summary"
                text: bar.health_summary
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: bar.health_color
            }
        }

        CaptionButton {
            objectName: "minimize_button"
            name: Texts.minimize_button_name
            Layout.preferredWidth: 46
            Layout.preferredHeight: 42
            glyph: "M2.5 6H9.5"
            onClicked: bar.minimize_clicked()
        }
        CaptionButton {
            objectName: "maximize_button"
            name: bar.maximized ? Texts.restore_button_name : Texts.maximize_button_name
            Layout.preferredWidth: 46
            Layout.preferredHeight: 42
            glyph: bar.maximize_glyph
            onClicked: bar.maximize_clicked()
        }
        CaptionButton {
            objectName: "close_button"
            name: Texts.close_button_name
            Layout.preferredWidth: 46
            Layout.preferredHeight: 42
            glyph: "M2.5 2.5L9.5 9.5 M9.5 2.5L2.5 9.5"
            hover_fill: "#e81123"
            hover_stroke: Theme.white
            onClicked: bar.close_clicked()
        }
    }
}
