// The main window's life: made at start (unless the start is in the notification area) or when it
// is shown, followed while it exists, released once hidden in the notification area and made
// again, as the user left it, when it is shown again; and the event loop that runs it.
#include "app.hpp"

#include "start_times.hpp"
#include "window_handlers.hpp"

#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/desktop/memory_release.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::ui {

namespace {

// The clock a window's first frame is timed on: the start-up's, or that of a later showing.
enum class FirstFrameClock { start, showing };

// With VELARIN_FIRST_FRAME set in the environment, the moment each main window's first frame is
// on screen, in microseconds since 1970 (UTC), is written on standard error ("premier rendu :
// …"): bench/desktop.sh measures the start-up from it, and bench/memory.sh a later showing. It is
// also the last step of the start-up times, or of the showing's.
void report_first_frame(QQuickWindow& window, FirstFrameClock clock) {
    const bool moment = !qEnvironmentVariableIsEmpty("VELARIN_FIRST_FRAME");
    if (!moment && qEnvironmentVariableIsEmpty("VELARIN_START_TIMES")) return;
    // Once: with a render thread, a second frame can be swapped before the first call arrives.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [moment, clock] {
            if (clock == FirstFrameClock::start) {
                start_times_step("first frame");
            } else {
                show_times_step("first frame");
            }
            if (!moment) return;
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::fprintf(stderr, "premier rendu : %lld\n", static_cast<long long>(now.count()));
        },
        Qt::SingleShotConnection);
}

// The first item named `name` in the item tree under `item`.
QQuickItem* item_named(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = item_named(child, name)) return found;
    }
    return nullptr;
}

// The page on screen: the scroll view of its frame (PageScaffold names it), its flickable, and
// the page itself.
QQuickItem* page_scroll_view(const QQuickWindow& window) {
    return item_named(window.contentItem(), QStringLiteral("scroll_view"));
}
QObject* page_flickable(const QQuickWindow& window) {
    QQuickItem* view = page_scroll_view(window);
    return view != nullptr ? view->property("contentItem").value<QObject*>() : nullptr;
}

// The libraries much of whose code only the start-up or a window's making runs, and that no
// window runs while none is on screen: Qt Quick and QML with their plugins, the drawing and widget
// libraries, the text libraries (on Windows these lie inside Qt's own); the program itself (the
// window's compiled QML, the embedded fonts, the start-up's code) is named beside them. What the
// notification-area icon, the monitoring and a shown window run comes back at its next use.
constexpr std::array<std::string_view, 8> kWindowLibraries = {"Qt6Quick",   "Qt6Qml",   "/qml/",    "Qt6Gui",
                                                              "Qt6Widgets", "harfbuzz", "freetype", "fontconfig"};

// Calls `shown` (at the event loop's next turn) when the window it watches is shown or exposed
// by anyone but the program: the system does so for a later start that found it by its title.
class ShowWatch final : public QObject {
public:
    ShowWatch(QWindow& window, std::function<void()> shown) : window_(window), shown_(std::move(shown)) {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool exposed = event->type() == QEvent::Expose && window_.isExposed();
        if (watched == &window_ && (event->type() == QEvent::Show || exposed)) {
            QTimer::singleShot(0, this, shown_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow& window_;
    std::function<void()> shown_;
};

}  // namespace

// --- The start-up's steps --------------------------------------------------------------------------

// The main window's engine and its globals, filled with what was kept for them. In the
// notification area the start makes no window: the first showing does.
App::StepResult App::begin_main_window() {
    if (!start_hidden_) begin_window();
    return {};
}

// Its QML, page by page: a request that comes meanwhile stops the load at the next page.
App::StepResult App::load_main_window() { return main_window_maker_ ? load_window() : StepResult{}; }

// Its many objects take a while: they are made a few at a time, a request that comes meanwhile
// stopping the making at once.
App::StepResult App::create_main_window() { return main_window_maker_ ? make_window() : StepResult{}; }

App::StepResult App::create_native_window() {
    if (main_window_) create_window_surface();
    return {};
}

App::StepResult App::follow_page_on_screen() {
    if (main_window_) follow_main_window();
    return {};
}

// --- Making it -------------------------------------------------------------------------------------

void App::begin_window() {
    // The software scene graph's large fills are split among the toolkit's global pool of threads,
    // as many as the processors: each thread then keeps a heap of its own for the rest of the run,
    // for fills that take a fraction of a millisecond. One thread does them in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    register_fonts();
    main_window_maker_ = std::make_unique<MainWindowMaker>();
    kept_.attach_globals(main_window_maker_->globals());
}

App::StepResult App::load_window() {
    if (auto loaded = main_window_maker_->load([this] { return end_requested(); }); !loaded) {
        kept_.detach();
        main_window_maker_.reset();
        return loaded;
    }
    return {};
}

// Made with every value kept as its initial properties (the page it opens on is the only page it
// makes), then given the models.
App::StepResult App::make_window() {
    auto made = main_window_maker_->make([this] { return end_requested(); }, kept_.window_values());
    if (!made) {
        kept_.detach();
        main_window_maker_.reset();
        return std::unexpected(made.error());
    }
    main_window_maker_.reset();
    main_window_ = std::move(*made);
    kept_.attach_window(*main_window_->window());
    return {};
}

// In its place and size as the user left them, its native window made: from now on it bears the
// title that a later start looks for, and the hidden window that bore it goes.
void App::create_window_surface() {
    QQuickWindow* window = main_window_->window();
    if (view_.geometry) window->setGeometry(*view_.geometry);
    if (view_.maximized) window->setWindowStates(Qt::WindowMaximized);
    window->create();
    // Later: the holder's own showing may be what is being handled.
    if (title_watch_) title_watch_.release()->deleteLater();
    if (title_holder_) title_holder_.release()->deleteLater();
}

App::StepResult App::make_main_window() {
    show_times_begin();
    begin_window();
    show_times_step("main window: engine");
    if (auto loaded = load_window(); !loaded) return loaded;
    show_times_step("main window: QML");
    if (auto made = make_window(); !made) return made;
    show_times_step("main window: components");
    create_window_surface();
    show_times_step("main window: native window");
    follow_main_window();
    wire_main_window();
    restore_view(*main_window_->window());
    report_first_frame(*main_window_->window(), FirstFrameClock::showing);
    // What the making alone needed (the QML's compilation, its loader's data, the code that only
    // the making ran) goes back once the first frame is on screen.
    QObject::connect(
        main_window_->window(), &QQuickWindow::frameSwapped, &timers_owner_,
        [this] { QTimer::singleShot(0, &timers_owner_, [this] { release_unused_memory(); }); },
        Qt::SingleShotConnection);
    show_times_step("main window: wired");
    return {};
}

// The page on screen changes when the window is shown, hidden, minimised or restored and when
// page_index moves (the sidebar, or the program); the page that comes on screen is brought up to
// date at once. Hidden in the notification area (not minimised), the window is released at the
// event loop's next turn; its place and size are kept as they change.
void App::follow_main_window() {
    QQuickWindow* window = main_window_->window();
    if (reading_age_) reading_age_->watch(*window);
    if (costs_) costs_->watch(*window);
    QObject::connect(window, &QWindow::visibleChanged, &timers_owner_, [this](bool visible) {
        page_on_screen_changed();
        if (!visible) QTimer::singleShot(0, &timers_owner_, [this] { release_main_window(); });
    });
    QObject::connect(window, &QWindow::windowStateChanged, &timers_owner_, [this] { page_on_screen_changed(); });
    on_property_change(*window, main_window::page_index, [this] { page_on_screen_changed(); });
    install_callback(*window, main_window::core_rows_in_view,
                     std::function<void(std::int32_t, std::int32_t)>(
                         [this](std::int32_t first, std::int32_t count) { core_rows_in_view_changed(first, count); }));
    const auto keep_place = [this, window] {
        if (window->isVisible() && window->windowStates() == Qt::WindowNoState) view_.geometry = window->geometry();
    };
    for (const auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        QObject::connect(window, changed, &timers_owner_, keep_place);
    }
}

// --- Releasing it ------------------------------------------------------------------------------------

// Once no window of Qt Quick is left (the overlay is one), the toolkit's caches of pictures (the
// window's icon among them) are emptied and the memory the windows used goes back. Again once the
// pool's drawing thread has ended (its heap and what the window's last objects freed after it).
void App::release_window_memory() {
    if (main_window_ || overlay_ || stage_ != Stage::Started) return;
    QPixmapCache::clear();
    release_unused_memory();
}

// The heap's free memory, and the resident pages of the libraries named and of the program itself:
// what the program goes on running comes back at its next use (within seconds, and stays), what
// only a start-up or a window's making ran (its QML's loading, the first layout) stays out.
void App::release_unused_memory() {
    give_back_free_heap();
    static const std::string program = QCoreApplication::applicationFilePath().toStdString();
    std::vector<std::string_view> names(kWindowLibraries.begin(), kWindowLibraries.end());
    if (!program.empty()) names.push_back(program);
    release_library_pages(names);
}

void App::release_main_window() {
    if (!main_window_ || stage_ != Stage::Started) return;
    QQuickWindow* window = main_window_->window();
    if (window->isVisible()) return;  // shown again meanwhile
    keep_view(*window);
    kept_.detach();
    main_window_.reset();
    core_rows_in_view_ = {};
    hold_title();
    release_window_memory();
    QTimer::singleShot(QThreadPool::globalInstance()->expiryTimeout() + 1000, &timers_owner_,
                       [this] { release_window_memory(); });
}

// Where the window stood and how far its page was scrolled, for the window made next.
void App::keep_view(QQuickWindow& window) {
    const Qt::WindowStates states = window.windowStates();
    view_.maximized = (states & Qt::WindowMaximized) != 0;
    if (states == Qt::WindowNoState) view_.geometry = window.geometry();
    view_.page = kept_.window().get(main_window::page_index);
    const QObject* flickable = page_flickable(window);
    view_.scroll = flickable != nullptr ? flickable->property("contentY").toDouble() : 0.0;
}

// The page of a window made anew was on screen when its window was hidden: it comes back scrolled
// as it was, without the entrance of a page newly chosen.
void App::restore_view(QQuickWindow& window) {
    if (!view_.page || *view_.page != kept_.window().get(main_window::page_index)) return;
    QQuickItem* scroll_view = page_scroll_view(window);
    if (scroll_view == nullptr) return;
    // The flickable keeps its content in bounds as the page is laid out, which would undo a scroll
    // set now, before the window has a size: it is set once the first frame's layout is done,
    // before that frame is drawn.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [once, &window, scroll = view_.scroll] {
        QObject::disconnect(*once);
        QObject* flickable = page_flickable(window);
        if (flickable == nullptr) return;
        const double limit = flickable->property("contentHeight").toDouble() - flickable->property("height").toDouble();
        flickable->setProperty("contentY", std::clamp(scroll, 0.0, std::max(limit, 0.0)));
    });
    if (QQuickItem* page = scroll_view->parentItem()) {
        if (auto* entrance = page->property("entrance").value<QObject*>()) {
            QMetaObject::invokeMethod(entrance, "complete");
        }
    }
}

// While no main window exists, a plain hidden window bears its title: a later start that looks
// for the running program's window by its title (Windows) finds it, and shows it; the main
// window is then shown instead.
void App::hold_title() {
    if (main_window_ || title_holder_ || stage_ == Stage::ShutDown) return;
    title_holder_ = std::make_unique<QWindow>();
    title_holder_->setTitle(QString::fromUtf8(texts()[TextEntry::ProductName].data(),
                                              static_cast<qsizetype>(texts()[TextEntry::ProductName].size())));
    title_holder_->create();
    title_watch_ = std::make_unique<ShowWatch>(*title_holder_, [this] {
        if (title_holder_) title_holder_->hide();
        show_main_window();
    });
}

// --- Showing it, and the page on screen ---------------------------------------------------------------

void App::show_main_window() {
    if (stage_ == Stage::ShutDown || stage_ == Stage::Stopped) return;
    if (!main_window_) {
        if (auto made = make_main_window(); !made) {
            if (!made.error().isEmpty())
                services_.warn("fenêtre principale indisponible : " + made.error().toStdString());
            return;
        }
    }
    show_and_raise(*main_window_->window());
}

// The rows that scroll into view get their curves at once, not at the next second.
void App::core_rows_in_view_changed(std::int32_t first, std::int32_t count) {
    const CoreRowsInView rows{static_cast<std::size_t>(std::max(first, 0)),
                              static_cast<std::size_t>(std::max(count, 0))};
    if (rows == core_rows_in_view_) return;
    core_rows_in_view_ = rows;
    LiveParts parts = live_parts_on_screen();
    MainWindowSink* window = kept_.window().live();
    if (window == nullptr || !parts.core_rows) return;
    parts = LiveParts{.core_rows = true, .core_rows_in_view = rows};
    show_live_parts(*window, parts, *monitor_state_.borrow(), *thermal_history.borrow(), *table_);
}

void App::page_on_screen_changed() {
    const std::optional<std::int32_t> page = page_on_screen();
    if (page == last_page_on_screen_) return;
    last_page_on_screen_ = page;
    LiveParts parts = live_parts_of(page);
    // Every per-core row whole as the page comes on screen, before it has told which are in view;
    // then each second the rows it tells.
    MainWindowSink* window = kept_.window().live();
    if (window == nullptr || !parts.any()) return;
    show_live_parts(*window, parts, *monitor_state_.borrow(), *thermal_history.borrow(), *table_);
}

std::optional<std::int32_t> App::page_on_screen() const {
    if (!main_window_) return std::nullopt;
    const QQuickWindow* shown = main_window_->window();
    if (!shown->isVisible() || (shown->windowStates() & Qt::WindowMinimized)) return std::nullopt;
    return kept_.window().get(main_window::page_index);
}

// --- The run -----------------------------------------------------------------------------------------

std::expected<void, QString> App::run() {
    // Asked to end while starting: no window is shown, and the end is the orderly one.
    if (stage_ == Stage::Stopped || end_requested()) {
        shutdown();
        return {};
    }
    if (start_hidden_) {
        // Without a window on screen the icon is the program's presence: all of it at once.
        if (auto finished = finish_start(); !finished) return finished;
        if (stage_ == Stage::Stopped) {
            shutdown();
            return {};
        }
    } else {
        QQuickWindow* window = main_window_->window();
        report_first_frame(*window, FirstFrameClock::start);
        finish_after_first_frame();
        window->show();
    }
    QCoreApplication::exec();
    shutdown();
    if (late_failure_) return std::unexpected(*late_failure_);
    return {};
}

// The rest of the start-up once the main window's first frame is on screen, or first_frame_wait
// after it was shown should no frame come. A failure ends the event loop; run() then reports it.
void App::finish_after_first_frame() {
    if (stage_ != Stage::FirstPage) return;
    const auto finish = [this] {
        if (stage_ != Stage::FirstPage) return;
        if (auto finished = finish_start(); !finished) {
            late_failure_ = finished.error();
            QCoreApplication::exit(1);
        } else if (stage_ == Stage::Stopped) {
            QCoreApplication::quit();  // asked to end while finishing: the end is Quit's
        }
    };
    QObject::connect(main_window_->window(), &QQuickWindow::frameSwapped, &timers_owner_, finish,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(first_frame_wait, &timers_owner_, finish);
}

}  // namespace velarin::ui
