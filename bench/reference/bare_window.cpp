// The least a Qt Quick window that shows figures once a second costs: a window of the desktop
// program's size with CARDS cards (1 by default) in two columns, each with TEXTS texts (1 by
// default) whose figures change every second, and nothing else (no readings, no fixed texts, no
// curve). The desktop bench measures it beside the program and its peers, with the same scene
// graph, as the floor under what the program's pages can cost: 4 cards of 4 texts are the
// figures the Supervision page changes each second (a card's value, its chart's two scale labels
// and its footnote), without the charts.
//
// Usage: velarin-bench-bare-window [CARDS [TEXTS]]
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kScene[] = R"(
import QtQuick
import QtQuick.Window
Window {
    id: root
    property int cards: 1
    property int texts: 1
    property int seconds: 0
    width: 1120; height: 720; visible: true; color: "#141414"; title: "bare Qt Quick window"
    Timer { interval: 1000; running: true; repeat: true; onTriggered: root.seconds++ }
    Grid {
        x: 266; y: 160; columns: 2; spacing: 16
        Repeater {
            model: root.cards
            Rectangle {
                id: card
                required property int index
                width: 404; height: 200; radius: 14; color: "#1c1b1a"
                Repeater {
                    model: root.texts
                    Text {
                        required property int index
                        x: 18 + 190 * (index % 2); y: 24 + 40 * Math.floor(index / 2)
                        text: ((root.seconds * 37 + card.index * 11 + index * 7) % 100) + " %"
                        color: "white"; font.pixelSize: 20
                    }
                }
            }
        }
    }
}
)";

int count_argument(int argc, char** argv, int at) {
    if (argc <= at) return 1;
    const int value = std::atoi(argv[at]);
    return value > 0 ? value : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("bare_window.qml")));
    const QVariantMap counts{{QStringLiteral("cards"), count_argument(argc, argv, 1)},
                             {QStringLiteral("texts"), count_argument(argc, argv, 2)}};
    QScopedPointer<QObject> window(component.createWithInitialProperties(counts));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    return app.exec();
}
