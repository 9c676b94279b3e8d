#include "velarin/ui/components/window_globals.hpp"

#include "velarin/ui/components/logo.hpp"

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
#include <QVariantMap>

#include <memory>

namespace velarin::ui {
namespace {

constexpr int kCreationSliceMs = 5;

// The component of the module's type `type`, loaded and compiled (not yet created).
void load_component(QQmlComponent& component, const QByteArray& type) {
    component.setData("import Velarin.Components\n" + type + " {}\n",
                      QUrl(QStringLiteral("qrc:/velarin/%1.qml").arg(QString::fromLatin1(type).toLower())));
}

}  // namespace

void prepare_engine(QQmlEngine& engine) {
    // The module's files are compiled in under this resource prefix.
    const QString path = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(path)) {
        engine.addImportPath(path);
    }
    // The logo's images (image://velarin/logo), from its compiled-in pixels.
    if (engine.imageProvider(QStringLiteral("velarin")) == nullptr) {
        engine.addImageProvider(QStringLiteral("velarin"), new LogoImageProvider());
    }
}

RootWindowMaker::RootWindowMaker(QQmlEngine& engine, const char* type) : engine_(engine), type_(type) {
    prepare_engine(engine_);
}

RootWindowMaker::~RootWindowMaker() = default;

std::expected<void, QString> RootWindowMaker::load(std::span<const char* const> parts,
                                                   const std::function<bool()>& stop) {
    for (const char* part : parts) {
        if (stop && stop()) return std::unexpected(QString());
        QQmlComponent component(&engine_);
        load_component(component, QByteArray(part));
        if (component.isError()) return std::unexpected(component.errorString());
    }
    if (stop && stop()) return std::unexpected(QString());
    component_ = std::make_unique<QQmlComponent>(&engine_);
    load_component(*component_, type_);
    if (component_->isError()) return std::unexpected(component_->errorString());
    return {};
}

std::expected<QQuickWindow*, QString> RootWindowMaker::create(const std::function<bool()>& stop,
                                                              const QVariantMap& initial) {
    if (!component_) return std::unexpected(QStringLiteral("%1 is not loaded").arg(QString::fromLatin1(type_)));
    QQmlComponent& component = *component_;
    QObject* object = nullptr;
    if (!stop) {
        object = component.createWithInitialProperties(initial);
    } else {
        // Slices of a few milliseconds, the stop asked for between them.
        QQmlIncubationController controller;
        engine_.setIncubationController(&controller);
        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        incubator.setInitialProperties(initial);
        component.create(incubator);
        bool stopped = false;
        while (incubator.isLoading() && !(stopped = stop())) controller.incubateFor(kCreationSliceMs);
        if (stopped) incubator.clear();
        engine_.setIncubationController(nullptr);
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
            object ? QStringLiteral("%1 is not a window").arg(QString::fromLatin1(type_)) : component.errorString();
        delete object;
        return std::unexpected(error);
    }
    return window;
}

std::expected<QQuickWindow*, QString> create_root_window(QQmlEngine& engine, const char* type,
                                                         const std::function<bool()>& stop) {
    RootWindowMaker maker(engine, type);
    if (auto loaded = maker.load({}, stop); !loaded) return std::unexpected(loaded.error());
    return maker.create(stop);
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
