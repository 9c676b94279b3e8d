// The main window: its public surface before the shell writes anything, the page area holding
// exactly the page of page_index, navigation by pointer, keyboard and assistive technology, the
// frame's geometry and the title bar's wiring.
#include "main_window_fixture.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMap>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVariantMap>

#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

namespace velarin::ui::test {
namespace {

TEST_F(MainWindowTest, FreshWindowHasTheDocumentedDefaults) {
    auto fresh = MainWindow::create();
    ASSERT_TRUE(fresh);
    QQuickWindow* w = (*fresh)->window();
    EXPECT_EQ(w->property("page_index").toInt(), 0);
    EXPECT_EQ(w->property("usage_mode").toInt(), -1);
    EXPECT_EQ(w->property("health_level").toInt(), 2);
    EXPECT_EQ(w->property("throttling_level").toInt(), 2);
    EXPECT_EQ(w->property("backlight_max_level").toInt(), 2);
    EXPECT_EQ(w->width(), 1120);
    EXPECT_EQ(w->height(), 720);
    EXPECT_EQ(w->minimumWidth(), 860);
    EXPECT_GE(w->minimumHeight(), 560);
    EXPECT_TRUE(w->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(w->icon().isNull());

    // Every public boolean is false but overlay_top; every text is empty.
    const QMetaObject* meta = w->metaObject();
    int booleans = 0;
    for (int i = QQuickWindow::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QString name = QString::fromLatin1(p.name());
        if (p.typeId() == QMetaType::Bool && p.isWritable()) {
            ++booleans;
            EXPECT_EQ(p.read(w).toBool(), name == QStringLiteral("overlay_top")) << p.name();
        } else if (p.typeId() == QMetaType::QString && p.isWritable()) {
            EXPECT_EQ(p.read(w).toString(), QString()) << p.name();
        }
    }
    EXPECT_GT(booleans, 0);

    // Every model exists and is empty; the power card is an all-empty record.
    const MainWindow& m = **fresh;
    for (const RecordModel* model : std::initializer_list<const RecordModel*>{
             m.nav_items(), m.source_rows(), m.hardware_rows(), m.health_rows(), m.monitor_cards(), m.thermal_cards(),
             m.alert_rows(), m.compatibility_rows(), m.core_loads()}) {
        EXPECT_EQ(model->count(), 0);
    }
    const QVariantMap card = w->property("power_card").toMap();
    QStringList card_fields;
    for (std::string_view field : rows::StatCard::kFields)
        card_fields.append(QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size())));
    card_fields.sort();
    EXPECT_EQ(card.keys().join(' ').toStdString(), card_fields.join(' ').toStdString())
        << "the blank card holds every field of a card";
    EXPECT_EQ(card.value("kind").toString(), QString());
    EXPECT_EQ(card.value("line_path").toString(), QString());
    EXPECT_EQ(card.value("reading").toDouble(), 0.0);
}

// The window made a few objects at a time, asked between them whether to stop, is the window made
// at once: the same items in the same order, the same public properties. A stop asked part-way
// drops what was made and fails with an empty text.
TEST_F(MainWindowTest, MadeInSlicesItIsTheSameWindowAndAStopDropsIt) {
    const auto outline = [](QQuickWindow& window) {
        QStringList lines;
        std::function<void(QQuickItem*, int)> visit = [&](QQuickItem* item, int depth) {
            lines.append(QString(depth, QLatin1Char(' ')) + QString::fromLatin1(item->metaObject()->className()) +
                         QLatin1Char(' ') + item->objectName() +
                         QStringLiteral(" %1x%2 %3").arg(item->width()).arg(item->height()).arg(item->isVisible()));
            for (QQuickItem* child : item->childItems()) visit(child, depth + 1);
        };
        visit(window.contentItem(), 0);
        const QMetaObject* meta = window.metaObject();
        for (int i = QQuickWindow::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (p.typeId() == QMetaType::Bool || p.typeId() == QMetaType::Int || p.typeId() == QMetaType::QString)
                lines.append(QString::fromLatin1(p.name()) + QLatin1Char('=') + p.read(&window).toString());
        }
        // The names the engine gives its QML types are numbered per engine.
        return lines.join(QLatin1Char('\n'))
            .replace(QRegularExpression(QStringLiteral("_QML(TYPE)?_[0-9]+")), QString())
            .toStdString();
    };
    auto at_once = MainWindow::create();
    ASSERT_TRUE(at_once);
    int asked = 0;
    auto in_slices = MainWindow::create([&] {
        ++asked;
        return false;
    });
    ASSERT_TRUE(in_slices) << in_slices.error().toStdString();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(outline(*(*in_slices)->window()), outline(*(*at_once)->window()));

    int left = asked / 2;
    auto stopped = MainWindow::create([&] { return --left < 0; });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), QString());
}

// Its QML is loaded a part at a time (its pages and frame pieces, then the window's own), asked
// between them whether to stop: a stop at any of these looks ends the load there, with nothing to
// make.
TEST_F(MainWindowTest, ItsLoadAsksBetweenItsPartsWhetherToStop) {
    int asked = 0;
    {
        MainWindowMaker maker;
        ASSERT_TRUE(maker.load([&] {
            ++asked;
            return false;
        }));
        EXPECT_TRUE(maker.make());
    }
    EXPECT_GT(asked, 1);
    for (const int stop_at : {1, (asked + 1) / 2, asked}) {
        MainWindowMaker maker;
        int seen = 0;
        const auto loaded = maker.load([&] { return ++seen >= stop_at; });
        ASSERT_FALSE(loaded) << stop_at;
        EXPECT_EQ(loaded.error(), QString());
        EXPECT_EQ(seen, stop_at) << "nothing more after the stop";
        EXPECT_FALSE(maker.make()) << stop_at;
    }
}

TEST_F(MainWindowTest, TitleIsTheProductNameAndSetRefusesUnknownProperties) {
    EXPECT_EQ(window()->title(), "Velarin");
    main().globals().texts->setProperty("product_name", QStringLiteral("Velarin test"));
    EXPECT_EQ(window()->title(), "Velarin test");

    EXPECT_TRUE(main().set("model_name", QStringLiteral("ThinkPad X260")));
    EXPECT_EQ(main().get("model_name").toString(), "ThinkPad X260");
    EXPECT_FALSE(main().set("no_such_property", 1));
    EXPECT_FALSE(window()->property("no_such_property").isValid()) << "no dynamic property was made";
    EXPECT_EQ(WarningLog::take().size(), 1);
}

struct PageCase {
    int index;
    const char* component;  // the page the area must hold, null for none
};

// QML names the values of the boundary's enums (Pages, HealthLevel, UsageMode) as the desktop
// core's lists declare them, with their numbers.
TEST_F(MainWindowTest, TheQmlEnumsAreTheCoresLists) {
    std::vector<std::pair<QString, int>> values;
#define VELARIN_EXPECT_VALUE(type) \
    [&values](const char* name, int number) { values.emplace_back(QStringLiteral(type ".") + name, number); }
    const auto page = VELARIN_EXPECT_VALUE("Pages");
    const auto level = VELARIN_EXPECT_VALUE("HealthLevel");
    const auto mode = VELARIN_EXPECT_VALUE("UsageMode");
#undef VELARIN_EXPECT_VALUE
#define VELARIN_PAGE_VALUE(name, number) page(#name, number);
#define VELARIN_LEVEL_VALUE(name, number) level(#name, number);
#define VELARIN_MODE_VALUE(name, number) mode(#name, number);
    VELARIN_PAGES(VELARIN_PAGE_VALUE)
    VELARIN_HEALTH_LEVELS(VELARIN_LEVEL_VALUE)
    VELARIN_USAGE_MODES(VELARIN_MODE_VALUE)
#undef VELARIN_MODE_VALUE
#undef VELARIN_LEVEL_VALUE
#undef VELARIN_PAGE_VALUE
    for (const auto& [name, number] : values) {
        QQmlExpression expression(qmlContext(window()), window(), name);
        bool undefined = false;
        const QVariant value = expression.evaluate(&undefined);
        ASSERT_FALSE(undefined || expression.hasError())
            << name.toStdString() << ": " << expression.error().toString().toStdString();
        EXPECT_EQ(value.toInt(), number) << name.toStdString();
    }
}

TEST_F(MainWindowTest, EachPageIndexHoldsExactlyItsPage) {
    constexpr PageCase cases[] = {
        {kSystemPage, "SystemPage"},
        {kBiosPage, "PlaceholderPage"},
        {kSupervisionPage, "SupervisionPage"},
        {kPerformancePage, "PerformancePage"},
        {kThermalPage, "ThermalPage"},
        {kBatteryPage, "BatteryPage"},
        {kDevicesPage, "DevicesPage"},
        {kProfilesPage, "PlaceholderPage"},
        {kStabilityPage, "PlaceholderPage"},
        {kAboutPage, "AboutPage"},
        {kSettingsPage, "SettingsPage"},
        {kDiagnosticsPage, "DiagnosticsPage"},
        {-1, nullptr},
        {kPageCount, nullptr},
        {kSystemPage, "SystemPage"},
    };
    for (const PageCase& c : cases) {
        main().set("page_index", c.index);
        settle();
        const QList<QObject*> pages = live_pages();
        if (!c.component) {
            EXPECT_TRUE(pages.isEmpty()) << "page index " << c.index;
            continue;
        }
        ASSERT_EQ(pages.size(), 1) << "page index " << c.index;
        EXPECT_TRUE(QString::fromLatin1(pages.first()->metaObject()->className()).startsWith(c.component))
            << "page index " << c.index << " holds " << pages.first()->metaObject()->className();
        EXPECT_EQ(pages.first()->property("window").value<QObject*>(), window());
        // Each page knows its own entry (the shared page follows the window's).
        EXPECT_EQ(pages.first()->property("index").toInt(), c.index) << c.component;
        auto* page = qobject_cast<QQuickItem*>(pages.first());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->width(), window()->property("content_width").toReal());
        EXPECT_EQ(page->height(), window()->property("content_height").toReal());
    }
}

TEST_F(MainWindowTest, LeavingAPageDestroysItAndTheSharedPageFollowsTheIndex) {
    main().set("page_index", 2);
    settle();
    const QPointer<QObject> supervision = live_pages().value(0);
    ASSERT_TRUE(supervision);
    main().set("page_index", 3);
    settle();
    EXPECT_TRUE(supervision.isNull()) << "the Supervision page outlived its selection";
    main().set("page_index", 2);
    settle();
    ASSERT_EQ(live_pages().size(), 1);

    // BIOS, Profiles and Stability keep one placeholder page.
    main().set("page_index", 1);
    settle();
    const QPointer<QObject> placeholder = live_pages().value(0);
    for (int index : {7, 8, 1}) {
        main().set("page_index", index);
        settle();
        ASSERT_EQ(live_pages().size(), 1);
        EXPECT_EQ(live_pages().first(), placeholder.data()) << "page index " << index;
    }
    main().set("page_index", 9);
    settle();
    EXPECT_TRUE(placeholder.isNull());
}

TEST_F(MainWindowTest, ClickingAnEntrySelectsItsPageEveryTime) {
    QSignalSpy selected(window(), SIGNAL(page_selected(int)));
    const QList<QQuickItem*> entries = find_all(QStringLiteral("nav_item"));
    ASSERT_EQ(entries.size(), 12);
    for (int index : {4, 11, 0, 7}) {
        click(entries.at(index));
        EXPECT_EQ(window()->property("page_index").toInt(), index);
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.takeFirst().at(0).toInt(), index);
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries.at(i)->property("selected").toBool(), i == index) << "entry " << i;
        }
    }
    // The entry of the page already shown raises the callback again.
    click(entries.at(7));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.takeFirst().at(0).toInt(), 7);
    // The title bar names the current entry.
    EXPECT_EQ(find(QStringLiteral("page_title"))->property("text").toString(), "Profiles");
}

TEST_F(MainWindowTest, KeyboardMovesAlongTheEntriesAndActivatesWithSpaceOrReturn) {
    QSignalSpy selected(window(), SIGNAL(page_selected(int)));
    const QList<QQuickItem*> entries = find_all(QStringLiteral("nav_item"));
    ASSERT_EQ(entries.size(), 12);
    click(entries.at(2));
    selected.clear();
    EXPECT_TRUE(entries.at(2)->property("focused").toBool()) << "a click leaves the entry focused";
    ASSERT_EQ(find_all(QStringLiteral("NavItemFocusRing")).size(), 1);

    key(Qt::Key_Tab);
    EXPECT_TRUE(entries.at(3)->property("focused").toBool());
    ASSERT_EQ(find_all(QStringLiteral("NavItemFocusRing")).size(), 1) << "the ring follows the focus";
    EXPECT_EQ(window()->property("page_index").toInt(), 2) << "moving the focus selects nothing";
    EXPECT_TRUE(selected.isEmpty());

    key(Qt::Key_Return);
    EXPECT_EQ(window()->property("page_index").toInt(), 3);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.takeFirst().at(0).toInt(), 3);

    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    EXPECT_EQ(window()->property("page_index").toInt(), 4);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.takeFirst().at(0).toInt(), 4);

    for (Qt::Key other : {Qt::Key_Escape, Qt::Key_A, Qt::Key_Down}) {
        key(other);
    }
    EXPECT_TRUE(selected.isEmpty()) << "other keys do not activate";
    EXPECT_EQ(window()->property("page_index").toInt(), 4);
}

TEST_F(MainWindowTest, AnEntryThatIsNotReadyTakesFocusButNeverActivates) {
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    entries[5].ready = false;
    main().nav_items()->set_rows(entries);
    settle();
    QSignalSpy selected(window(), SIGNAL(page_selected(int)));
    QQuickItem* entry = find_all(QStringLiteral("nav_item")).at(5);
    QQuickItem* badge = nullptr;
    for (QQuickItem* b : find_all(QStringLiteral("badge"))) {
        if (entry->isAncestorOf(b)) {
            badge = b;
        }
    }
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->property("text").toString(), "soon");

    click(entry);
    EXPECT_TRUE(entry->property("focused").toBool());
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(window()->property("page_index").toInt(), 0);
}

TEST_F(MainWindowTest, NavigationRowsFollowTheModel) {
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    entries.resize(5);
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(find_all(QStringLiteral("nav_item")).size(), 5);

    // An index beyond the rows selects no entry and leaves the title bar's page empty.
    main().set("page_index", 7);
    settle();
    for (QQuickItem* entry : find_all(QStringLiteral("nav_item"))) {
        EXPECT_FALSE(entry->property("selected").toBool());
    }
    EXPECT_EQ(window()->property("current_page_title").toString(), QString());
    EXPECT_EQ(window()->property("current_page_icon").toString(), QString());

    main().nav_items()->set_rows(sample_nav_entries());
    settle();
    EXPECT_EQ(find_all(QStringLiteral("nav_item")).size(), 12);
    EXPECT_EQ(window()->property("current_page_title").toString(), "Profiles");
    EXPECT_EQ(window()->property("current_page_icon").toString(), "M2 2h9v20H2z");
}

TEST_F(MainWindowTest, FrameGeometryFollowsTheWindowSize) {
    struct Size {
        int width;
        int height;
    };
    for (const Size s : {Size{1120, 720}, Size{860, 900}, Size{1500, 800}}) {
        window()->resize(s.width, s.height);
        settle();
        EXPECT_EQ(window()->property("content_width").toReal(), s.width - 236) << s.width;
        EXPECT_EQ(window()->property("content_height").toReal(), s.height - 72) << s.height;
        EXPECT_EQ(rect_in(find(QStringLiteral("title_bar"))), QRectF(0, 0, s.width, 42));
        EXPECT_EQ(rect_in(find(QStringLiteral("status_bar"))), QRectF(0, s.height - 30, s.width, 30));
        EXPECT_EQ(rect_in(find(QStringLiteral("sidebar"))), QRectF(0, 42, 236, s.height - 72));
        EXPECT_EQ(rect_in(find(QStringLiteral("page_area"))), QRectF(236, 42, s.width - 236, s.height - 72));
    }
}

TEST_F(MainWindowTest, SidebarStacksItsEntriesAndKeepsTheFooterInsideAtTheMinimumHeight) {
    window()->resize(window()->minimumWidth(), window()->minimumHeight());
    settle();
    ASSERT_EQ(window()->height(), window()->minimumHeight());
    const QQuickItem* sidebar = find(QStringLiteral("sidebar"));
    const QRectF heading = rect_in(find(QStringLiteral("navigation_heading")), sidebar);
    const QList<QQuickItem*> entries = find_all(QStringLiteral("nav_item"));
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(heading.top(), 14);
    const QRectF first = rect_in(entries.first(), sidebar);
    EXPECT_EQ(first.top(), heading.bottom() + 10);
    EXPECT_EQ(first, QRectF(14, first.top(), 208, 32));
    for (int i = 1; i < entries.size(); ++i) {
        EXPECT_EQ(rect_in(entries.at(i), sidebar).top(), first.top() + 34 * i) << "entry " << i;
    }
    EXPECT_EQ(rect_in(entries.last(), sidebar).bottom(), first.top() + 406);

    // The footer card ends 10 px above the bottom and overlaps no entry, even at the minimum.
    const QRectF footer = rect_in(find(QStringLiteral("footer_card")), sidebar);
    EXPECT_EQ(footer.bottom(), sidebar->height() - 10);
    EXPECT_GE(footer.top(), rect_in(entries.last(), sidebar).bottom() + 4);
    EXPECT_EQ(rect_in(find(QStringLiteral("sidebar_edge")), sidebar), QRectF(235, 0, 1, sidebar->height()));
}

TEST_F(MainWindowTest, TitleBarCellsSitInOrderWithTheStretchBeforeTheHealth) {
    main().set("health_summary", QStringLiteral("Needs attention"));
    for (int width : {860, 1120, 1600}) {
        window()->resize(width, 720);
        settle();
        const QQuickItem* bar = find(QStringLiteral("title_bar"));
        const QRectF brand = rect_in(find(QStringLiteral("brand")), bar);
        const QRectF divider = rect_in(find(QStringLiteral("divider")), bar);
        const QRectF badge = rect_in(find(QStringLiteral("page_badge")), bar);
        const QRectF health = rect_in(find(QStringLiteral("health")), bar);
        const QRectF minimise = rect_in(find(QStringLiteral("minimize_button")), bar);
        const QRectF maximise = rect_in(find(QStringLiteral("maximize_button")), bar);
        const QRectF close = rect_in(find(QStringLiteral("close_button")), bar);
        EXPECT_EQ(brand.left(), 14);
        EXPECT_EQ(divider.left(), brand.right() + 10) << width;
        EXPECT_EQ(divider.size(), QSizeF(1, 18));
        EXPECT_EQ(badge.left(), divider.right() + 10) << width;
        EXPECT_EQ(health.right(), minimise.left() - 10) << width;
        EXPECT_EQ(close, QRectF(width - 46, 0, 46, 42));
        EXPECT_EQ(maximise.right(), close.left() - 10);
        EXPECT_EQ(minimise.right(), maximise.left() - 10);
        EXPECT_GT(health.left(), badge.right() + 10) << "the stretch lies between the page and the health";
        EXPECT_EQ(rect_in(find(QStringLiteral("logo")), bar).size(), QSizeF(20, 20));
    }
}

TEST_F(MainWindowTest, TitleBarShowsHealthByLevel) {
    struct Case {
        int level;
        const char* colour_token;
    };
    constexpr Case cases[] = {{0, "green"}, {1, "amber"}, {2, "text_muted"}, {-1, "text_muted"}, {7, "text_muted"}};
    main().set("health_summary", QStringLiteral("Good health"));
    QObject* theme = main().globals().theme;
    for (const bool dark : {true, false}) {
        theme->setProperty("dark", dark);
        for (const Case& c : cases) {
            main().set("health_level", c.level);
            settle();
            const std::string expected = argb_of(theme, c.colour_token);
            EXPECT_EQ(argb_of(find(QStringLiteral("health_summary")), "color"), expected) << c.level;
            EXPECT_EQ(argb_of(find(QStringLiteral("health_centre")), "color"), expected) << c.level;
        }
    }
    EXPECT_EQ(find(QStringLiteral("health_summary"))->property("text").toString(), "Good health");
}

TEST_F(MainWindowTest, TitleBarReportsPressAndDragButNotFromItsButtons) {
    QSignalSpy pressed(window(), SIGNAL(title_bar_pressed()));
    QSignalSpy dragged(window(), SIGNAL(title_bar_dragged(double, double)));
    const QPoint start(500, 20);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(window(), start + QPoint(3, 2));
    QTest::mouseMove(window(), start + QPoint(10, -5));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(10, -5));
    settle();
    EXPECT_EQ(pressed.size(), 1);
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged.at(0).at(0).toDouble(), 3);
    EXPECT_EQ(dragged.at(0).at(1).toDouble(), 2);
    EXPECT_EQ(dragged.at(1).at(0).toDouble(), 10);
    EXPECT_EQ(dragged.at(1).at(1).toDouble(), -5);

    // A press on a caption button is the button's.
    pressed.clear();
    dragged.clear();
    const QPoint on_minimise = centre_of(find(QStringLiteral("minimize_button")));
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, on_minimise);
    QTest::mouseMove(window(), on_minimise + QPoint(-30, 5));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, on_minimise + QPoint(-30, 5));
    settle();
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_TRUE(dragged.isEmpty());
}

TEST_F(MainWindowTest, OnlyTheCloseGlyphTurnsWhiteUnderThePointer) {
    const QObject* theme = main().globals().theme;
    for (const char* name : {"minimize_button", "maximize_button", "close_button"}) {
        QQuickItem* button = find(QString::fromLatin1(name));
        QQuickItem* glyph = button->findChild<QQuickItem*>(QStringLiteral("glyph"));
        QTest::mouseMove(window(), QPoint(600, 400));
        settle();
        EXPECT_FALSE(button->property("hovered").toBool()) << name;
        EXPECT_EQ(argb_of(glyph, "stroke_color"), argb_of(theme, "text")) << name;
        QTest::mouseMove(window(), centre_of(button));
        settle();
        EXPECT_TRUE(button->property("hovered").toBool()) << name;
        const bool is_close = std::string(name) == "close_button";
        EXPECT_EQ(argb_of(glyph, "stroke_color"), is_close ? "#ffffffff" : argb_of(theme, "text")) << name;
    }
}

TEST_F(MainWindowTest, CloseButtonAsksTheCloseHook) {
    int asked = 0;
    CloseAnswer answer = CloseAnswer::keep_shown;
    main().set_close_hook([&] {
        ++asked;
        return answer;
    });
    click(find(QStringLiteral("close_button")));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window()->isVisible()) << "keep shown leaves the window as it is";

    answer = CloseAnswer::hide;
    click(find(QStringLiteral("close_button")));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(MainWindowTest, MaximiseButtonAndDoubleClickToggleTheWindowAndTheGlyph) {
    QQuickItem* maximize = find(QStringLiteral("maximize_button"));
    const QString maximise_glyph = maximize->property("glyph").toString();
    click(maximize);
    EXPECT_EQ(window()->visibility(), QWindow::Maximized);
    EXPECT_NE(maximize->property("glyph").toString(), maximise_glyph);
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 20));
    settle();
    EXPECT_NE(window()->visibility(), QWindow::Maximized);
    EXPECT_EQ(maximize->property("glyph").toString(), maximise_glyph);
}

// Each sidebar entry shows assistive technology its button and caption, and its badge only while
// it has one: no label without a name.
TEST_F(MainWindowTest, SidebarEntriesExposeNoNamelessLabel) {
    QAccessible::setActive(true);
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    entries[5].ready = false;
    main().globals().texts->setProperty("soon_badge", QStringLiteral("soon"));
    main().nav_items()->set_rows(entries);
    settle();
    const QList<QQuickItem*> items = find_all(QStringLiteral("nav_item"));
    ASSERT_EQ(items.size(), 12);
    // The names of the accessible nodes of each entry, in tree order.
    std::vector<QStringList> names(items.size());
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int c = 0; c < node->childCount(); ++c) {
            QAccessibleInterface* child = node->child(c);
            if (!child) continue;
            for (auto* item = qobject_cast<QQuickItem*>(child->object()); item; item = item->parentItem()) {
                const qsizetype entry = items.indexOf(item);
                if (entry < 0) continue;
                names[static_cast<std::size_t>(entry)].append(child->text(QAccessible::Name));
                break;
            }
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(window()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString label = entries[i].label;
        EXPECT_EQ(names[i], i == 5 ? QStringList({label, QStringLiteral("soon"), label}) : QStringList({label, label}))
            << i;
    }
}

// Navigation entries and caption buttons are buttons for assistive technology, named by their
// caption, whose press action does what a click does.
TEST_F(MainWindowTest, EntriesAndCaptionButtonsAreButtonsWithAPressAction) {
    QAccessible::setActive(true);
    main().engine().setUiLanguage(QStringLiteral("en"));
    std::vector<rows::NavEntry> entries = sample_nav_entries();
    entries[5].ready = false;
    main().nav_items()->set_rows(entries);
    settle();
    int closes = 0;
    main().set_close_hook([&] {
        ++closes;
        return CloseAnswer::keep_shown;
    });
    QSignalSpy selected(window(), SIGNAL(page_selected(int)));

    const auto buttons = [&] {
        QMap<QString, QAccessibleInterface*> found;
        QStringList names;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (child && child->role() == QAccessible::Button) {
                    names.append(child->text(QAccessible::Name));
                    found.insert(names.last(), child);
                    EXPECT_TRUE(child->actionInterface() && child->actionInterface()->actionNames().contains(
                                                                QAccessibleActionInterface::pressAction()))
                        << names.last().toStdString();
                }
                if (child) {
                    walk(child);
                }
            }
        };
        walk(QAccessible::queryAccessibleInterface(window()));
        return std::pair(names, found);
    };
    const auto [names, found] = buttons();
    // Then the action buttons of the page shown (the System page's two, with no label here).
    EXPECT_EQ(names, QStringList({QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Close")}) +
                         kNavLabels + QStringList({QString(), QString()}));
    const auto press = [&](const QString& name) {
        ASSERT_TRUE(found.contains(name)) << name.toStdString();
        found.value(name)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
    };

    press(QStringLiteral("Monitoring"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(window()->property("page_index").toInt(), 2);
    press(kNavLabels.at(5));
    EXPECT_EQ(selected.size(), 1) << "an entry that is not ready stays inactive";

    press(QStringLiteral("Maximize"));
    EXPECT_EQ(window()->visibility(), QWindow::Maximized);
    EXPECT_TRUE(buttons().first.contains(QStringLiteral("Restore")));
    press(QStringLiteral("Close"));
    EXPECT_EQ(closes, 1);
}

TEST_F(MainWindowTest, FixedTextsAreExposedAsStaticText) {
    main().set("health_summary", QStringLiteral("Good health"));
    settle();
    QStringList names;
    bool has_logo = false;
    for (const AccessibleNode& node : accessible_tree(*window())) {
        if (node.role == QAccessible::StaticText) {
            names.append(node.name);
        }
        has_logo = has_logo || node.role == QAccessible::Graphic;
    }
    for (const char* text :
         {"Velarin", "SANTÉ MATÉRIELLE", "System", "Good health", "NAVIGATION", "READ-ONLY · KEYBOARD", "Version 2.2.1",
          "1 Hz · local", "Unofficial project, made by a prep-school student"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_TRUE(has_logo);
}

}  // namespace
}  // namespace velarin::ui::test
