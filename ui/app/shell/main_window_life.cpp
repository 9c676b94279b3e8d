#include "main_window_life.hpp"

#include "start_times.hpp"
#include "window_handlers.hpp"

#include "velarin/ui/components/fonts.hpp"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace velarin::ui {

namespace {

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

// Once: with a render thread, a second frame can be swapped before the first call arrives.
void report_first_frame(QQuickWindow& window, FirstFrameClock clock) {
    const bool moment = !qEnvironmentVariableIsEmpty("VELARIN_FIRST_FRAME");
    if (!moment && qEnvironmentVariableIsEmpty("VELARIN_START_TIMES")) return;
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

MainWindowLife::MainWindowLife(KeptMainWindow& kept, Hooks hooks) : kept_(kept), hooks_(std::move(hooks)) {}

MainWindowLife::~MainWindowLife() { release_all(); }

// --- Making it -------------------------------------------------------------------------------------

void MainWindowLife::begin() {
    // The software scene graph's large fills are split among the toolkit's global pool of threads,
    // as many as the processors: each thread then keeps a heap of its own for the rest of the run,
    // for fills that take a fraction of a millisecond. One thread does them in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    register_fonts();
    maker_ = std::make_unique<MainWindowMaker>();
    kept_.attach_globals(maker_->globals());
}

std::expected<void, QString> MainWindowLife::load() {
    if (auto loaded = maker_->load(hooks_.end_requested); !loaded) {
        kept_.detach();
        maker_.reset();
        return loaded;
    }
    return {};
}

// Made with every value kept as its initial properties (the page it opens on is the only page it
// makes), then given the models.
std::expected<void, QString> MainWindowLife::make() {
    auto made = maker_->make(hooks_.end_requested, kept_.window_values());
    if (!made) {
        kept_.detach();
        maker_.reset();
        return std::unexpected(made.error());
    }
    maker_.reset();
    window_ = std::move(*made);
    kept_.attach_window(*window_->window());
    return {};
}

// In its place and size as the user left them, its native window made: from now on it bears the
// title that a later start looks for, and the hidden window that bore it goes.
void MainWindowLife::create_surface() {
    QQuickWindow* window = window_->window();
    if (view_.geometry) window->setGeometry(*view_.geometry);
    if (view_.maximized) window->setWindowStates(Qt::WindowMaximized);
    window->create();
    // Later: the holder's own showing may be what is being handled.
    if (title_watch_) title_watch_.release()->deleteLater();
    if (title_holder_) title_holder_.release()->deleteLater();
}

std::expected<void, QString> MainWindowLife::make_anew() {
    show_times_begin();
    begin();
    show_times_step("main window: engine");
    if (auto loaded = load(); !loaded) return loaded;
    show_times_step("main window: QML");
    if (auto made = make(); !made) return made;
    show_times_step("main window: components");
    create_surface();
    show_times_step("main window: native window");
    follow();
    if (hooks_.made) hooks_.made(*window_);
    restore_view(*window_->window());
    report_first_frame(*window_->window(), FirstFrameClock::showing);
    // What the making alone needed (the QML's compilation, its loader's data, the code that only
    // the making ran) goes back once the first frame is on screen.
    QObject::connect(
        window_->window(), &QQuickWindow::frameSwapped, &context_,
        [this] {
            QTimer::singleShot(0, &context_, [this] {
                if (hooks_.first_frame_after_making) hooks_.first_frame_after_making();
            });
        },
        Qt::SingleShotConnection);
    show_times_step("main window: wired");
    return {};
}

// The page on screen changes when the window is shown, hidden, minimised or restored and when
// page_index moves (the sidebar, or the program). Hidden in the notification area (not
// minimised), the window is released at the event loop's next turn; its place and size are kept
// as they change.
void MainWindowLife::follow() {
    QQuickWindow* window = window_->window();
    if (hooks_.followed) hooks_.followed(*window);
    const auto page_changed = [this] {
        if (hooks_.page_changed) hooks_.page_changed();
    };
    // The window's own signals wait, as its callbacks do, for the borrows of a write to end.
    QObject::connect(window, &QWindow::visibleChanged, &context_, [this, page_changed](bool visible) {
        after_borrows(context_, page_changed);
        if (!visible) QTimer::singleShot(0, &context_, [this] { release(); });
    });
    QObject::connect(window, &QWindow::windowStateChanged, &context_,
                     [this, page_changed] { after_borrows(context_, page_changed); });
    on_property_change(*window, main_window::page_index, page_changed);
    install_callback(*window, main_window::core_rows_in_view,
                     std::function<void(std::int32_t, std::int32_t)>([this](std::int32_t first, std::int32_t count) {
                         if (hooks_.rows_in_view) hooks_.rows_in_view(first, count);
                     }));
    const auto keep_place = [this, window] {
        if (window->isVisible() && window->windowStates() == Qt::WindowNoState) view_.geometry = window->geometry();
    };
    for (const auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        QObject::connect(window, changed, &context_, keep_place);
    }
}

// --- Releasing it ------------------------------------------------------------------------------------

void MainWindowLife::release() {
    if (!window_ || !hooks_.may_release || !hooks_.may_release()) return;
    QQuickWindow* window = window_->window();
    if (window->isVisible()) return;  // shown again meanwhile
    keep_view(*window);
    kept_.detach();
    window_.reset();
    hold_title();
    if (hooks_.released) hooks_.released();
    if (hooks_.drawing_ended) {
        QTimer::singleShot(QThreadPool::globalInstance()->expiryTimeout() + 1000, &context_, hooks_.drawing_ended);
    }
}

// Where the window stood and how far its page was scrolled, for the window made next.
void MainWindowLife::keep_view(QQuickWindow& window) {
    const Qt::WindowStates states = window.windowStates();
    view_.maximized = (states & Qt::WindowMaximized) != 0;
    if (states == Qt::WindowNoState) view_.geometry = window.geometry();
    view_.page = kept_.window().get(main_window::page_index);
    const QObject* flickable = page_flickable(window);
    view_.scroll = flickable != nullptr ? flickable->property("contentY").toDouble() : 0.0;
}

// The page of a window made anew was on screen when its window was hidden: it comes back scrolled
// as it was, without the entrance of a page newly chosen.
void MainWindowLife::restore_view(QQuickWindow& window) {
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
void MainWindowLife::bear_title(const QString& title) {
    title_ = title;
    hold_title();
}

void MainWindowLife::hold_title() {
    if (window_ || title_holder_ || title_.isEmpty()) return;
    title_holder_ = std::make_unique<QWindow>();
    title_holder_->setTitle(title_);
    title_holder_->create();
    title_watch_ = std::make_unique<ShowWatch>(*title_holder_, [this] {
        if (title_holder_) title_holder_->hide();
        if (hooks_.shown_from_outside) hooks_.shown_from_outside();
    });
}

// --- Showing it, hiding it ----------------------------------------------------------------------------

std::expected<void, QString> MainWindowLife::show() {
    if (!window_) {
        if (auto made = make_anew(); !made) return made;
    }
    show_and_raise(*window_->window());
    return {};
}

void MainWindowLife::hide() {
    if (window_) window_->window()->hide();
}

// The sink before the window it writes to.
void MainWindowLife::release_all() {
    kept_.detach();
    window_.reset();
    maker_.reset();
    title_watch_.reset();
    title_holder_.reset();
}

std::optional<std::int32_t> MainWindowLife::page_on_screen() const {
    if (!window_) return std::nullopt;
    const QQuickWindow* shown = window_->window();
    if (!shown->isVisible() || (shown->windowStates() & Qt::WindowMinimized)) return std::nullopt;
    return kept_.window().get(main_window::page_index);
}

}  // namespace velarin::ui
