/*
 * Builds QML scenes from text inside a test process and reads them back as items, pixels, colours
 * and accessible nodes. A message handler files Qt's warnings in one list shared by the whole
 * process, and emptying that list is how both QuickTest and rendering_exit_status judge a run.
 * Loading replaces the previous root and settles the new one; from then on searching, clicking and
 * switching appearance work on that root and on whichever window is current. The handler has to be
 * installed before the first scene is built, since a message logged earlier is not collected.
 */
#include "quick_harness.hpp"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QQmlComponent>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <string_view>

#include "velarin/ui/row_records.hpp"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace velarin::ui::test {

namespace {

// Guards log_lines, because Qt calls the message handler on whatever thread logs, which may be a
// render or image thread.
QMutex log_mutex;
QStringList log_lines;
QtMessageHandler previous_handler = nullptr;

// Notes that the offscreen platform prints about itself, not about the components (it has no
// notification area for the tray icon either, and no stacking order to raise a window in).
bool is_platform_note(const QString& message) {
    // The runtime folder's absence is the headless environment's, not a window's.
    return message.contains(QStringLiteral("XDG_RUNTIME_DIR")) ||
           message.contains(QStringLiteral("propagateSizeHints()")) ||
           message.contains(QStringLiteral("systemTrayWindowChanged")) ||
           message.contains(QStringLiteral("does not support raise()"));
}

// The two mild types are named one by one because QtInfoMsg has a higher number than QtWarningMsg,
// so a comparison by order would let it in. A platform note is only kept out of the list; like
// every other message it still reaches the previous handler. The lock covers the append alone and
// is released before that handler runs.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && !is_platform_note(message)) {
        QMutexLocker lock(&log_mutex);
        log_lines.append(message);
    }
    if (previous_handler) {
        previous_handler(type, context, message);
    }
}

// Walks the visual tree in pre-order, so a parent comes before its children and invisible items
// are found too. With `first_only`, the test at the top ends the search: once `out` holds a match,
// the calls for the remaining siblings return at once. A null root leaves `out` empty.
void collect_items(QQuickItem* item, const QString& name, QList<QQuickItem*>& out, bool first_only) {
    if (!item || (first_only && !out.isEmpty())) {
        return;
    }
    if (item->objectName() == name) {
        out.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect_items(child, name, out, first_only);
    }
}

}  // namespace

// To be called once per process: a second call would store collect() as its own previous handler,
// and the next message would recurse without end.
void WarningLog::install() { previous_handler = qInstallMessageHandler(collect); }

// Swapping under the lock empties the list in the same step, so a message from another thread
// lands either in this result or in the next one, never in both.
QStringList WarningLog::take() {
    QMutexLocker lock(&log_mutex);
    QStringList lines;
    lines.swap(log_lines);
    return lines;
}

int rendering_exit_status(bool rendered) {
    const QStringList warnings = WarningLog::take();
    if (!warnings.isEmpty()) {
        std::fprintf(stderr, "%d warning(s) while rendering\n", static_cast<int>(warnings.size()));
        return 1;
    }
    return rendered ? 0 : 1;
}

QuickHarness::QuickHarness(int width, int height)
    : engine_(std::make_unique<QQmlEngine>()), window_(std::make_unique<QQuickWindow>()) {
    prepare_engine(*engine_);
    window_->resize(width, height);
    window_->setColor(Qt::transparent);
}

// The scene goes first, then the window it sits in, and the engine last, because QML objects still
// need their engine while they are being destroyed.
QuickHarness::~QuickHarness() {
    release_root();
    window_.reset();
    engine_.reset();
}

// A loaded window owns its content item, which is what root_ points at in that case, so only the
// window is deleted. A plain item has no other owner and is deleted here. Afterwards root_ is null
// and window() answers the harness's own window again.
void QuickHarness::release_root() {
    if (loaded_window_) {
        loaded_window_.reset();
    } else {
        delete root_;
    }
    root_ = nullptr;
}

QString stat_card_qml(const QString& properties, const QString& record) {
    // The parentheses make QML read the braces of `record` as an object; bare braces would be
    // taken for a block of statements.
    QString qml = QStringLiteral("StatCard { %1; property var card: (%2)").arg(properties, record);
    for (const std::string_view field : StatCard::kFields) {
        const QString name = QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
        const bool number = name == QLatin1String("reading");
        qml += QStringLiteral("; %1: card?.%1 ?? %2").arg(name, number ? QStringLiteral("0") : QStringLiteral("\"\""));
    }
    return qml + QStringLiteral(" }");
}

QQuickItem* QuickHarness::load(const QString& qml) {
    const QString document = QStringLiteral("import QtQuick\nimport Velarin.Components\n") + qml + QLatin1Char('\n');
    QQmlComponent component(engine_.get());
    component.setData(document.toUtf8(), QUrl(QStringLiteral("qrc:/velarin-test/Scene.qml")));
    // Created before the old root is released, so QML that fails to compile leaves the previous
    // scene loaded. A root of the wrong kind is noticed later, when the old scene is already gone
    // and root_ is null.
    QObject* object = component.create();
    if (!object) {
        ADD_FAILURE() << "cannot create the component: " << component.errorString().toStdString();
        return nullptr;
    }
    release_root();
    if (auto* loaded = qobject_cast<QQuickWindow*>(object)) {
        // Ownership is taken before settle(), because settle() grabs window(), which must already
        // be the loaded one.
        loaded_window_.reset(loaded);
        root_ = loaded->contentItem();
        window_->hide();
        loaded->show();
        settle();
        return root_;
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        ADD_FAILURE() << "the component's root is neither an item nor a window";
        return nullptr;
    }
    root_ = item;
    // Sets the visual parent only, not the owner; release_root() therefore still has to delete the
    // item.
    root_->setParentItem(window_->contentItem());
    // The window is hidden before the first load and again after a window root has been shown in
    // its place.
    if (!window_->isVisible()) {
        window_->show();
    }
    settle();
    return root_;
}

QQuickItem* QuickHarness::find(const QString& object_name) const {
    QList<QQuickItem*> found;
    collect_items(root_, object_name, found, true);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem*> QuickHarness::find_all(const QString& object_name) const {
    QList<QQuickItem*> found;
    collect_items(root_, object_name, found, false);
    return found;
}

WindowGlobals QuickHarness::globals() { return window_globals(*engine_); }

void QuickHarness::set_dark(bool dark) {
    globals().theme->setProperty("dark", dark);
    settle();
}

QImage QuickHarness::settle() {
    // Delivers queued events first, so that the frame shows their effects.
    QCoreApplication::processEvents();
    // The software renderer polishes (lays out) and draws synchronously while grabbing.
    return window().grabWindow();
}

void QuickHarness::click(const QQuickItem* item) {
    if (!item) {
        ADD_FAILURE() << "no item to click";
        return;
    }
    // An item of 40 x 20 at (100, 50) in the scene is clicked at (120, 60). The event goes to the
    // window, so an item lying on top at that point gets it instead.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

QList<QQuickItem*> text_items(QQuickItem* root) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // Compared by class name, since QQuickText is not in Qt's public headers; derived classes
        // match as well.
        if (item->inherits("QQuickText")) {
            found.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    if (root) {
        walk(root);
    }
    return found;
}

void hold_key_as_x11(QWindow& window, Qt::Key key, const QString& text, int held_ms) {
    static quint64 clock = 1'000'000;
    clock += 5'000;
    const auto send = [&](QEvent::Type type, quint64 timestamp) {
        // As the window system sends it, with the key's scan code (any will do).
        QKeyEvent event(type, key, Qt::NoModifier, 65, 0, 0, text);
        event.setTimestamp(timestamp);
        QGuiApplication::sendEvent(&window, &event);
    };
    const quint64 pressed = clock;
    send(QEvent::KeyPress, pressed);
    // Nothing really waits here; only the timestamps advance. With held_ms 2000 the pairs come at
    // 500, 533 and so on up to 1985 ms after the press, 46 in all, and the last release at 2000. A
    // hold of 500 ms or less has no repeats.
    for (quint64 t = pressed + 500; t < pressed + static_cast<quint64>(held_ms); t += 33) {
        send(QEvent::KeyRelease, t);
        send(QEvent::KeyPress, t);
    }
    clock = pressed + static_cast<quint64>(held_ms);
    send(QEvent::KeyRelease, clock);
}

QImage grab_presented(QQuickWindow& window) {
    // A frame shows the current scene when its synchronisation began after this call; the render
    // thread announces both steps. The flags are shared with the handlers, which that thread may
    // still be running when they are disconnected.
    struct Progress {
        std::atomic<bool> synced = false;
        std::atomic<bool> presented = false;
    };
    const auto progress = std::make_shared<Progress>();
    // Connected directly, so the flag is set on the emitting thread at the moment of the step. A
    // frame already synchronised before this call may still be swapped, but it finds `synced`
    // false and does not count.
    const QMetaObject::Connection on_sync = QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [progress] { progress->synced = true; },
        Qt::DirectConnection);
    const QMetaObject::Connection on_swap = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [progress] {
            if (progress->synced) {
                progress->presented = true;
            }
        },
        Qt::DirectConnection);
    // Asks for a frame, as a scene in which nothing changes would not draw one.
    window.update();
    const bool shown = QTest::qWaitFor([&progress] { return progress->presented.load(); }, 5000);
    QObject::disconnect(on_sync);
    QObject::disconnect(on_swap);
    if (!shown || !window.screen()) {
        return {};
    }
    return window.screen()->grabWindow(window.winId()).toImage();
}

bool wait_for_images(QQuickItem* root, int timeout_ms) {
    // QQuickImageBase::Status: Null, Ready, Loading, Error.
    constexpr int kLoading = 2;
    const auto none_loading = [root] {
        bool loading = false;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // Only Loading counts as unfinished. An image that failed or has no source does not
            // hold up the wait, so a true answer does not mean that every image can be drawn.
            if (item->inherits("QQuickImageBase") && item->property("status").toInt() == kLoading) {
                loading = true;
            }
            for (QQuickItem* child : item->childItems()) {
                walk(child);
            }
        };
        if (root) {
            walk(root);
        }
        return !loading;
    };
    return none_loading() || QTest::qWaitFor(none_loading, timeout_ms);
}

std::string argb(const QColor& colour) { return colour.name(QColor::HexArgb).toStdString(); }

std::string argb_of(const QObject* object, const char* name) {
    if (!object) {
        // A text that matches no colour, so a comparison fails readably when the item was not
        // found.
        return "<no object>";
    }
    return argb(object->property(name).value<QColor>());
}

QRectF rect_in(const QQuickItem* item, const QQuickItem* ancestor) {
    if (!item) {
        return {};
    }
    const QRectF local(0, 0, item->width(), item->height());
    // Both mappings give the bounding box after position, scale and rotation.
    return ancestor ? item->mapRectToItem(ancestor, local) : item->mapRectToScene(local);
}

std::vector<AccessibleNode> accessible_tree(QQuickWindow& window) {
    std::vector<AccessibleNode> nodes;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    if (!top) {
        return nodes;
    }
    // The window itself is not listed; its direct children have depth 0. Each node is added before
    // its own children.
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child) {
                continue;
            }
            QAccessibleActionInterface* actions = child->actionInterface();
            nodes.push_back({child->role(), child->text(QAccessible::Name), depth,
                             actions ? actions->actionNames() : QStringList()});
            walk(child, depth + 1);
        }
    };
    walk(top, 0);
    return nodes;
}

// Drops what was logged before this test, so it is not blamed for it.
void QuickTest::SetUp() { WarningLog::take(); }

void QuickTest::TearDown() {
    // Runs after the test body's locals are gone, so warnings from destroying a QuickHarness count
    // too. A test that provokes warnings has to take() them itself.
    const QStringList warnings = WarningLog::take();
    EXPECT_TRUE(warnings.isEmpty()) << "Qt warnings:\n" << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace velarin::ui::test
