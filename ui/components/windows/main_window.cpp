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

}  // namespace

std::expected<std::unique_ptr<MainWindow>, QString> MainWindow::create(const std::function<bool()>& stop) {
    std::unique_ptr<MainWindow> self(new MainWindow());
    self->engine_ = std::make_unique<QQmlEngine>();
    self->globals_ = window_globals(*self->engine_);

    auto created = create_root_window(*self->engine_, "MainWindow", stop);
    if (!created) return std::unexpected(created.error());
    QQuickWindow* window = *created;
    self->window_ = window;
    prepare_surface(*window);
    // The single card record starts blank: every field of the card, empty.
    window->setProperty("power_card", rows::to_map(rows::StatCard{}));
    window->setIcon(QIcon(QString::fromLatin1(kLogoResource)));

    auto filter = std::make_unique<CloseFilter>();
    window->installEventFilter(filter.get());
    self->close_filter_ = std::move(filter);
    return self;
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
