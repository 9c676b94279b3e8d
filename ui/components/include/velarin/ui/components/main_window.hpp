#pragma once
// The main window as the shell holds it: MainWindow.qml loaded by an engine of its own (so its
// Theme, Texts and Backlight are its own), with the window icon, the close hook and typed access
// to its models. The program writes its properties and receives its callbacks only through the
// typed keys of the window contract (the shell's QtMainWindowSink and install_callback); set()
// and get() by name serve the tests and the screenshot programs.

#include "velarin/ui/components/logo.hpp"
#include "velarin/ui/components/record_model.hpp"
#include "velarin/ui/components/window_globals.hpp"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <memory>

namespace velarin::ui {

// What the close hook answers: hide the window, or leave it as it is (the hook has done what it
// wanted, for instance hidden the window itself).
enum class CloseAnswer { hide, keep_shown };

// A weak handle on a window that yields it only on the thread that made the handle, and only
// while the window exists.
class WeakWindow {
public:
    WeakWindow() = default;
    explicit WeakWindow(QQuickWindow* window) : window_(window), thread_(QThread::currentThread()) {}

    QQuickWindow* upgrade() const { return QThread::currentThread() == thread_ ? window_.data() : nullptr; }

private:
    QPointer<QQuickWindow> window_;
    QThread* thread_ = nullptr;
};

class MainWindowMaker;

class MainWindow {
public:
    // Loads the window (not shown yet), asks for the program's surface (surface.hpp), sets its
    // icon, and returns it; the error text of the component when it cannot be created. Needs a
    // QGuiApplication. With `stop`, asked between the parts of its QML that it loads and between
    // the objects it creates: true drops them and fails with an empty text (MainWindowMaker does
    // the same in stages).
    static std::expected<std::unique_ptr<MainWindow>, QString> create(const std::function<bool()>& stop = {});

    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    QQuickWindow* window() const { return window_; }
    QQmlEngine& engine() const { return *engine_; }
    WindowGlobals globals() const { return globals_; }
    WeakWindow as_weak() const { return WeakWindow(window_); }

    // Writes a public property; false (with a warning) when the window has no such property.
    bool set(const char* name, const QVariant& value);
    QVariant get(const char* name) const;

    // The models of the window (never null).
    NavEntryModel* nav_items() const;
    PageSectionModel* source_rows() const;
    DetailRowModel* hardware_rows() const;
    DetailRowModel* health_rows() const;
    StatCardModel* monitor_cards() const;
    StatCardModel* thermal_cards() const;
    GaugeRowModel* alert_rows() const;
    GaugeRowModel* compatibility_rows() const;
    CoreLoadModel* core_loads() const;

    // Installs the close hook, replacing the previous one. It runs on every close request (the
    // title bar's close button or the system's); without a hook the window hides.
    void set_close_hook(std::function<CloseAnswer()> hook);

    // Shows the window, runs the event loop until it is asked to quit, then hides the window.
    void run();

private:
    friend class MainWindowMaker;
    MainWindow() = default;
    template <class Model>
    Model* model(const char* name) const;

    std::unique_ptr<QQmlEngine> engine_;
    QQuickWindow* window_ = nullptr;
    WindowGlobals globals_;
    std::unique_ptr<QObject> close_filter_;
};

// MainWindow::create in three stages, for a start-up that looks for an end request between them:
// the engine of the window's own and its globals (the constructor), the window's QML loaded
// (load: the parts of its frame in turn, then the window's own; a page's own is loaded when it is
// first shown), then its objects made (make). With `stop`, asked between the parts of a stage:
// true fails with an empty text.
class MainWindowMaker {
public:
    MainWindowMaker();
    ~MainWindowMaker();
    MainWindowMaker(const MainWindowMaker&) = delete;
    MainWindowMaker& operator=(const MainWindowMaker&) = delete;

    // The globals of the window to come, to fill before it is made: its bindings then read
    // their values from the start.
    WindowGlobals globals() const { return made_->globals_; }
    std::expected<void, QString> load(const std::function<bool()>& stop = {});
    // Once loaded, with the window's properties named in `initial` set before its bindings run
    // (the page it opens on is then the only page it makes); the maker is spent.
    std::expected<std::unique_ptr<MainWindow>, QString> make(const std::function<bool()>& stop = {},
                                                             const QVariantMap& initial = {});

private:
    std::unique_ptr<MainWindow> made_;  // its engine and globals; its window once made
    std::unique_ptr<RootWindowMaker> root_;
};

}  // namespace velarin::ui
