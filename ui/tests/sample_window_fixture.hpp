#pragma once
// A main window filled with the sample machine (sample/sample_machine.hpp) in the chosen language,
// with helpers to open a page at a given window size and find what it holds. The entrance of each
// page runs on a hand-driven clock (AnimationClock), so a test sees the page in place at once
// (show_page) or steps through the entrance itself (open_page, then clock().advance).

#include "animation_clock.hpp"
#include "main_window_fixture.hpp"
#include "sample/sample_machine.hpp"
#include "window_binding.hpp"

#include <QAccessible>
#include <QQuickItem>
#include <QStringList>

#include <functional>
#include <concepts>
#include <initializer_list>

namespace velarin::ui::test {

class SampleWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        clock_ = std::make_unique<AnimationClock>();
        MainWindowTest::SetUp();
        fill(true);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        clock_.reset();
    }

    // Fills the window with the sample machine in English or French.
    void fill(bool english) {
        sample::fill_sample_machine(main(), english);
        settle();
    }

    // Writes a property of the window through its typed key, as the program's logic does (a text
    // may be given as a QString).
    template <class T, class V>
    void write(Property<MainWindowSurface, T> key, V&& value) {
        QtMainWindowSink sink(*window());
        if constexpr (std::same_as<std::remove_cvref_t<V>, QString>) {
            sink.set(key, value.toStdString());
        } else {
            sink.set(key, std::forward<V>(value));
        }
    }
    template <ValueType Kind>
    void write(ModelProperty<MainWindowSurface, Kind> key, ModelRecordsOf<Kind> records) {
        QtMainWindowSink(*window()).set(key, std::move(records));
    }

    // Resizes the window; the page area is then (width - 236) x (height - 72).
    void resize(int width, int height) {
        window()->resize(width, height);
        settle();
    }

    // Selects page `index` (a fresh page) without running its entrance.
    QQuickItem* open_page(int index) {
        QtMainWindowSink sink(*window());
        sink.set(main_window::page_index, std::int32_t{-1});
        settle();
        sink.set(main_window::page_index, std::int32_t{index});
        settle();
        return page();
    }
    // Selects page `index` and runs its entrance to the end.
    QQuickItem* show_page(int index) {
        QQuickItem* p = open_page(index);
        clock().advance(1000);
        settle();
        return p;
    }

    // The page the window holds now, or null.
    QQuickItem* page() const { return qobject_cast<QQuickItem*>(live_pages().value(0)); }

    // The items of the page shown now with this objectName (the window's title bar and sidebar
    // have names of their own that pages may repeat).
    QList<QQuickItem*> find_all_in_page(const QString& name) const {
        QList<QQuickItem*> found;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name) found.append(item);
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        if (QQuickItem* p = page()) walk(p);
        return found;
    }
    QQuickItem* find_in_page(const QString& name) const { return find_all_in_page(name).value(0); }
    // The same, shorter.
    QQuickItem* at(const char* name) const { return find_in_page(QString::fromLatin1(name)); }
    QList<QQuickItem*> all(const char* name) const { return find_all_in_page(QString::fromLatin1(name)); }
    // A named item under `parent`, for the parts of a row or a card.
    static QQuickItem* inside(QQuickItem* parent, const char* name) {
        return parent->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // The rows named `row_name` lie in the card named `card` 18 px in, `width` wide, from y 6 and
    // touching each other, and the card ends 6 px under the last one.
    void expect_rows_stacked(const char* row_name, const char* card, double width) const {
        double y = 6;
        for (QQuickItem* row : all(row_name)) {
            EXPECT_EQ(rect_in(row, at(card)), QRectF(18, y, width, row->implicitHeight())) << row_name << " at " << y;
            y += row->height();
        }
        EXPECT_EQ(at(card)->height(), y + 6) << card;
    }

    // Checks that every text of the page shown now is plain text and that each visible one is a
    // static text named by what it shows; answers those names, in tree order. Needs
    // QAccessible::setActive(true).
    QStringList static_text_names() const {
        QStringList names;
        for (QQuickItem* text : text_items(page())) {
            const std::string name = text->objectName().toStdString();
            EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << name;
            if (!text->isVisible()) continue;
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(text);
            if (!node) {
                ADD_FAILURE() << name << " has no accessible node";
                continue;
            }
            EXPECT_EQ(node->role(), QAccessible::StaticText) << name;
            // Word joiners, which only hold words together on a line, are not read.
            EXPECT_EQ(node->text(QAccessible::Name), text->property("text").toString().remove(QChar(0x2060))) << name;
            names.append(node->text(QAccessible::Name));
        }
        return names;
    }
    // Checks that the page's items of these names carry no accessible role.
    void expect_no_role(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(at(name));
            EXPECT_TRUE(!node || node->role() == QAccessible::NoRole || node->role() == QAccessible::Client) << name;
        }
    }

    // The scroll view's flickable of the page shown now.
    QObject* flickable() const {
        QQuickItem* view = find(QStringLiteral("scroll_view"));
        return view ? view->property("contentItem").value<QObject*>() : nullptr;
    }

    void set_dark(bool dark) {
        set_theme_dark(main().globals().theme, dark);
        settle();
    }
    // A theme token's colour now, as "#aarrggbb".
    std::string token(const char* name) { return argb_of(main().globals().theme, name); }

    AnimationClock& clock() { return *clock_; }

private:
    std::unique_ptr<AnimationClock> clock_;
};

}  // namespace velarin::ui::test
