// The least a Qt Quick window that shows a figure once a second costs: a window of the desktop
// program's size with one card, whose one text changes every second, and nothing else (no
// readings, no other texts, no curve). The desktop bench measures it beside the program and its
// peers, with the same scene graph, as the floor under anything the program's pages can cost.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <cstdio>

namespace {

constexpr char kScene[] = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1120; height: 720; visible: true; color: "#141414"; title: "bare Qt Quick window"
    property int seconds: 0
    Timer { interval: 1000; running: true; repeat: true; onTriggered: seconds++ }
    Rectangle {
        x: 266; y: 160; width: 404; height: 200; radius: 14; color: "#1c1b1a"
        Text {
            anchors.right: parent.right; anchors.rightMargin: 18; y: 24
            text: (seconds * 37 % 100) + " %"; color: "white"; font.pixelSize: 28
        }
    }
}
)";

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("bare_window.qml")));
    QScopedPointer<QObject> window(component.create());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    return app.exec();
}
