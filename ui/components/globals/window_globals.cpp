#include "velarin/ui/components/window_globals.hpp"

#include <QByteArray>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace velarin::ui {
namespace {

constexpr int kCreationSliceMs = 5;

}  // namespace

void prepare_engine(QQmlEngine& engine) {
    // The module's files are compiled in under this resource prefix.
    const QString path = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(path)) {
        engine.addImportPath(path);
    }
}

std::expected<QQuickWindow*, QString> create_root_window(QQmlEngine& engine, const char* type,
                                                         const std::function<bool()>& stop) {
    prepare_engine(engine);
    QQmlComponent component(&engine);
    const QByteArray name(type);
    component.setData("import Velarin.Components\n" + name + " {}\n",
                      QUrl(QStringLiteral("qrc:/velarin/%1.qml").arg(QString::fromLatin1(name).toLower())));
    QObject* object = nullptr;
    if (!stop) {
        object = component.create();
    } else {
        // Slices of a few milliseconds, the stop asked for between them.
        QQmlIncubationController controller;
        engine.setIncubationController(&controller);
        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        component.create(incubator);
        bool stopped = false;
        while (incubator.isLoading() && !(stopped = stop())) controller.incubateFor(kCreationSliceMs);
        if (stopped) incubator.clear();
        engine.setIncubationController(nullptr);
        if (stopped) return std::unexpected(QString());
        if (incubator.isReady()) object = incubator.object();
        if (incubator.isError()) {
            QStringList errors;
            for (const QQmlError& error : incubator.errors()) errors.append(error.toString());
            return std::unexpected(errors.join(QLatin1Char('\n')));
        }
    }
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        const QString error =
            object ? QStringLiteral("%1 is not a window").arg(QString::fromLatin1(name)) : component.errorString();
        delete object;
        return std::unexpected(error);
    }
    return window;
}

WindowGlobals window_globals(QQmlEngine& engine) {
    prepare_engine(engine);
    // Reading the singletons from a tiny object created in this engine yields this engine's
    // instances, whatever the engine has loaded so far.
    QQmlComponent probe(&engine);
    probe.setData(QByteArrayLiteral("import QtQml\nimport Velarin.Components\n"
                                    "QtObject {\n"
                                    "  readonly property QtObject theme: Theme\n"
                                    "  readonly property QtObject texts: Texts\n"
                                    "  readonly property QtObject backlight: Backlight\n"
                                    "}\n"),
                  QUrl(QStringLiteral("qrc:/velarin/window_globals.qml")));
    const std::unique_ptr<QObject> holder(probe.create());
    if (!holder) {
        qFatal("cannot load the Velarin.Components globals: %s", qPrintable(probe.errorString()));
    }
    WindowGlobals globals;
    globals.theme = holder->property("theme").value<QObject*>();
    globals.texts = holder->property("texts").value<QObject*>();
    globals.backlight = holder->property("backlight").value<QObject*>();
    if (!globals.theme || !globals.texts || !globals.backlight) {
        qFatal("the Velarin.Components globals are missing");
    }
    return globals;
}

}  // namespace velarin::ui
