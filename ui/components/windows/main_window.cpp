#include "velarin/ui/components/main_window.hpp"

#include "velarin/ui/components/record_model.hpp"
#include "velarin/ui/components/surface.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>

#include <utility>

namespace velarin::ui {

namespace {

// Answers the window's close requests with the shell's hook.
class CloseFilter : public QObject {
public:
    std::function<CloseAnswer()> hook;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !hook) {
            return QObject::eventFilter(watched, event);
        }
        // Copy the hook: it may replace itself while it runs.
        const std::function<CloseAnswer()> current = hook;
        if (current() == CloseAnswer::keep_shown) {
            event->ignore();
            return true;
        }
        return false;  // the window closes, that is hides, as usual
    }
};

// The components of the window's frame, loaded one at a time before the window's own. A part left
// out only makes the window's own load longer. Each page's QML (and the first-run notice's) is
// loaded when its place first holds it (MainWindow.qml): a page that is never shown costs nothing.
constexpr const char* kMainWindowParts[] = {"TitleBar", "Sidebar", "StatusBar"};

}  // namespace

MainWindowMaker::MainWindowMaker() : made_(new MainWindow()) {
    made_->engine_ = std::make_unique<QQmlEngine>();
    made_->globals_ = window_globals(*made_->engine_);
    root_ = std::make_unique<RootWindowMaker>(*made_->engine_, "MainWindow");
}

MainWindowMaker::~MainWindowMaker() {
    root_.reset();  // its component, while the engine exists
}

std::expected<void, QString> MainWindowMaker::load(const std::function<bool()>& stop) {
    return root_->load(kMainWindowParts, stop);
}

std::expected<std::unique_ptr<MainWindow>, QString> MainWindowMaker::make(const std::function<bool()>& stop,
                                                                          const QVariantMap& initial) {
    if (!root_) return std::unexpected(QStringLiteral("the main window's maker is spent"));
    auto created = root_->create(stop, initial);
    root_.reset();  // its component, while the engine exists
    if (!created) return std::unexpected(created.error());
    std::unique_ptr<MainWindow> self = std::move(made_);
    QQuickWindow* window = *created;
    self->window_ = window;
    prepare_surface(*window);
    // The single card record starts blank: every field of the card, empty.
    window->setProperty("power_card", rows::to_map(rows::StatCard{}));
    window->setIcon(logo_icon());

    auto filter = std::make_unique<CloseFilter>();
    window->installEventFilter(filter.get());
    self->close_filter_ = std::move(filter);
    return self;
}

std::expected<std::unique_ptr<MainWindow>, QString> MainWindow::create(const std::function<bool()>& stop) {
    MainWindowMaker maker;
    if (auto loaded = maker.load(stop); !loaded) return std::unexpected(loaded.error());
    return maker.make(stop);
}

MainWindow::~MainWindow() {
    // The window and its pages first, while the engine that made them still exists.
    delete window_;
    close_filter_.reset();
    engine_.reset();
}

bool MainWindow::set(const char* name, const QVariant& value) {
    if (window_->metaObject()->indexOfProperty(name) < 0) {
        qWarning("the main window has no property %s", name);
        return false;
    }
    return window_->setProperty(name, value);
}

QVariant MainWindow::get(const char* name) const { return window_->property(name); }

template <class Model>
Model* MainWindow::model(const char* name) const {
    auto* found = qobject_cast<Model*>(window_->property(name).value<QObject*>());
    if (!found) {
        qFatal("the main window's model %s is missing", name);
    }
    return found;
}

NavEntryModel* MainWindow::nav_items() const { return model<NavEntryModel>("nav_items"); }
PageSectionModel* MainWindow::source_rows() const { return model<PageSectionModel>("source_rows"); }
DetailRowModel* MainWindow::hardware_rows() const { return model<DetailRowModel>("hardware_rows"); }
DetailRowModel* MainWindow::health_rows() const { return model<DetailRowModel>("health_rows"); }
StatCardModel* MainWindow::monitor_cards() const { return model<StatCardModel>("monitor_cards"); }
StatCardModel* MainWindow::thermal_cards() const { return model<StatCardModel>("thermal_cards"); }
GaugeRowModel* MainWindow::alert_rows() const { return model<GaugeRowModel>("alert_rows"); }
GaugeRowModel* MainWindow::compatibility_rows() const { return model<GaugeRowModel>("compatibility_rows"); }
CoreLoadModel* MainWindow::core_loads() const { return model<CoreLoadModel>("core_loads"); }

void MainWindow::set_close_hook(std::function<CloseAnswer()> hook) {
    static_cast<CloseFilter*>(close_filter_.get())->hook = std::move(hook);
}

void MainWindow::run() {
    window_->show();
    QCoreApplication::exec();
    window_->hide();
}

}  // namespace velarin::ui
