#pragma once
// The main window's life: made at the start (unless the start is in the notification area) or
// when it is first shown, followed while it exists, released once it is hidden in the notification
// area (not when minimised), with its engine, its pages and its drawing, and made anew, as the user
// left it (its page, its place and size, its scroll position), when it is shown again. What the
// program writes to it is kept meanwhile (KeptMainWindow). While it does not exist, a plain hidden
// window bears its title, where a later start looks for the running program's window.
//
// It knows nothing of the rest of the program: what the application does when the window is made,
// followed, shown by someone else, released or drawn anew, it is told through its hooks.

#include "kept_main_window.hpp"

#include "velarin/ui/components/main_window.hpp"

#include <QObject>
#include <QRect>
#include <QString>
#include <QWindow>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QQuickWindow;

namespace velarin::ui {

class MainWindowLife {
public:
    struct Hooks {
        // An end request has come: a making stops part-way.
        std::function<bool()> end_requested;
        // A window hidden in the notification area may be released (the start-up is over and the
        // end has not begun).
        std::function<bool()> may_release;
        // Each window made is followed: the application's own watches of it.
        std::function<void(QQuickWindow&)> followed;
        // A window made anew for a showing: its handlers connected.
        std::function<void(MainWindow&)> made;
        // The page on screen may have changed: shown, hidden, minimised, restored, another page.
        std::function<void()> page_changed;
        // The Performance page's per-core rows in view, as it tells them.
        std::function<void(std::int32_t first, std::int32_t count)> rows_in_view;
        // The window is gone: what the application followed of it is forgotten, and the memory
        // the windows used may go back.
        std::function<void()> released;
        // Once the toolkit's pool of drawing threads has ended after a release: the memory may go
        // back again (the pool's heap, and what the window's last objects freed after it).
        std::function<void()> drawing_ended;
        // A window made anew has drawn its first frame: what only the making needed may go.
        std::function<void()> first_frame_after_making;
        // Someone but the program showed the window that bears the title (a later start found it).
        std::function<void()> shown_from_outside;
    };

    MainWindowLife(KeptMainWindow& kept, Hooks hooks);
    ~MainWindowLife();
    MainWindowLife(const MainWindowLife&) = delete;
    MainWindowLife& operator=(const MainWindowLife&) = delete;

    // The making, in the start-up's steps (or all at once for a showing): the engine and its
    // globals filled with what was kept; its QML, page by page; its many objects, a few at a time
    // (an end request stops either part-way); its place, size and native window (the window that
    // bore its title then goes); its watches.
    void begin();
    bool making() const { return maker_ != nullptr; }
    std::expected<void, QString> load();
    std::expected<void, QString> make();
    void create_surface();
    void follow();

    // Made anew when it does not exist (its watches and handlers with it, as the user left it),
    // restored when minimised, shown and raised. The reason when it could not be made; an empty
    // one when an end request stopped the making.
    std::expected<void, QString> show();
    // While it does not exist (now, and once it is released), a hidden window bears `title`.
    void bear_title(const QString& title);
    // Off the screen, without being released (the end).
    void hide();
    // The window and what it holds released, the sinks first; the title's window too.
    void release_all();

    bool exists() const { return window_ != nullptr; }
    MainWindow& window() const { return *window_; }
    QWindow* title_holder() const { return title_holder_.get(); }
    // page_index while it is shown and not minimised; none while it is hidden, minimised or gone.
    std::optional<std::int32_t> page_on_screen() const;

private:
    std::expected<void, QString> make_anew();
    // Once hidden in the notification area: its place and scroll position kept, what it changed
    // itself kept, then the window, its pages and engine gone and the memory they held given back.
    void release();
    void hold_title();
    void keep_view(QQuickWindow& window);
    void restore_view(QQuickWindow& window);

    KeptMainWindow& kept_;
    Hooks hooks_;
    QObject context_;                         // its connections and timers
    std::unique_ptr<MainWindowMaker> maker_;  // while it is being made
    std::unique_ptr<MainWindow> window_;      // null while it does not exist
    QString title_;                           // borne by the holder
    // What a window made anew finds as the user left it: its place and size (the size of its
    // normal state when it was maximised), maximised or not, and the page's scroll position.
    struct View {
        std::optional<QRect> geometry;
        bool maximized = false;
        std::optional<std::int32_t> page;
        double scroll = 0.0;
    };
    View view_;
    std::unique_ptr<QWindow> title_holder_;
    std::unique_ptr<QObject> title_watch_;
};

// With VELARIN_FIRST_FRAME, the moment the window's first frame is on screen on standard error
// ("premier rendu : …"), and the last line of the start-up's times (or of a showing's).
enum class FirstFrameClock { start, showing };
void report_first_frame(QQuickWindow& window, FirstFrameClock clock);

}  // namespace velarin::ui
