// The windows against their tables, typed writes and typed callbacks.
#include "main_window_fixture.hpp"
#include "window_binding.hpp"

#include <QSignalSpy>

#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/cell.hpp"

#include <QQmlComponent>

namespace velarin::ui::test {
namespace {

using WindowBindingTest = MainWindowTest;

TEST_F(WindowBindingTest, TheProgramsWindowsMatchTheirTables) {
    EXPECT_EQ(contract_mismatches<MainWindowSurface>(*window()).join(", ").toStdString(), "");
    TrayIcon tray;
    EXPECT_EQ(contract_mismatches<TraySurface>(tray).join(", ").toStdString(), "");
    auto overlay = OverlayWindow::create();
    ASSERT_TRUE(overlay) << overlay.error().toStdString();
    EXPECT_EQ(contract_mismatches<OverlaySurface>(*(*overlay)->window()).join(", ").toStdString(), "");
}

// Each window's own Theme and Texts (and the main window's Backlight) against their tables.
TEST_F(WindowBindingTest, EachWindowsGlobalsMatchTheirTables) {
    auto overlay = OverlayWindow::create();
    ASSERT_TRUE(overlay) << overlay.error().toStdString();
    for (const WindowGlobals& globals : {main().globals(), (*overlay)->globals()}) {
        EXPECT_EQ(contract_mismatches<ThemeSurface>(*globals.theme).join(", ").toStdString(), "");
        EXPECT_EQ(contract_mismatches<TextsSurface>(*globals.texts).join(", ").toStdString(), "");
    }
    EXPECT_EQ(contract_mismatches<BacklightSurface>(*main().globals().backlight).join(", ").toStdString(), "");
}

TEST_F(WindowBindingTest, GlobalWritesReachOnlyTheirWindow) {
    auto overlay = OverlayWindow::create();
    ASSERT_TRUE(overlay) << overlay.error().toStdString();
    set_theme_dark(main().globals().theme, false);
    QtTextsSink texts(*main().globals().texts);
    texts.set(texts_global::overlay_title, "SUPERVISION");
    EXPECT_FALSE(main().globals().theme->property("dark").toBool());
    EXPECT_EQ(main().globals().texts->property("overlay_title").toString(), QStringLiteral("SUPERVISION"));
    EXPECT_TRUE((*overlay)->globals().theme->property("dark").toBool()) << "the overlay keeps its own Theme";
    EXPECT_EQ((*overlay)->globals().texts->property("overlay_title").toString(), QString());
    set_theme_dark(nullptr, true);  // a window without globals: nothing to write
}

TEST_F(WindowBindingTest, EveryDisagreementIsReported) {
    QQmlComponent component(&main().engine());
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "QtObject {\n"
                                        "  property int read_only: 0\n"                   // wrong type
                                        "  property string page_index: \"\"\n"            // wrong type
                                        "  readonly property bool start_hidden: false\n"  // not writable
                                        "  property string stray_text: \"\"\n"            // not in the table
                                        "  signal hide_now(bool on)\n"                    // wrong parameters
                                        "  signal stray_callback()\n"                     // not in the table
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/test/stray.qml")));
    std::unique_ptr<QObject> stray(component.create());
    ASSERT_TRUE(stray) << component.errorString().toStdString();
    const PropertySpec properties[] = {{"read_only", ValueType::Bool},
                                       {"page_index", ValueType::Int},
                                       {"start_hidden", ValueType::Bool},
                                       {"overlay_top", ValueType::Bool}};
    const CallbackSpec callbacks[] = {{"hide_now", {}}};
    const QStringList problems = contract_mismatches(*stray, properties, callbacks);
    EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(),
              "property read_only is int, expected bool\n"
              "property page_index is QString, expected int\n"
              "property start_hidden is read-only\n"
              "property overlay_top missing\n"
              "callback hide_now() missing\n"
              "property stray_text not in the table\n"
              "callback stray_callback() not in the table");
}

// The message that stops a start on such a window points at the lists and at the command that
// writes the QML side from them in the build that is running (not at a type name that QML made
// up, nor at another build's preset).
TEST_F(WindowBindingTest, AMismatchNamesTheListsAndTheFixCommand) {
    EXPECT_EQ(contract_lists_of<MainWindowSurface>(), "VELARIN_MAIN_WINDOW_PROPERTIES, VELARIN_MAIN_WINDOW_CALLBACKS");
    EXPECT_EQ(contract_lists_of<ThemeSurface>(), "VELARIN_THEME_PROPERTIES");
    EXPECT_EQ(contract_fault(contract_lists_of<OverlaySurface>(),
                             {QStringLiteral("property about_build_note missing"), QStringLiteral("property x is int")})
                  .toStdString(),
              "a window does not match its lists in window_contract.hpp (VELARIN_OVERLAY_PROPERTIES): property "
              "about_build_note missing; property x is int. Its QML side is written from those lists: run cmake "
              "--build " VELARIN_BUILD_DIR " --target velarin-ui-surface-qml-fix, then build again.");
}

TEST_F(WindowBindingTest, WritesReachTheWindowWhileItExists) {
    auto sink = std::make_unique<QtMainWindowSink>(*window());
    sink->set(main_window::plan_status, "Plan actif : Éco");
    sink->set(main_window::usage_mode, std::int32_t{2});
    sink->set(main_window::battery_percent, 64.5);
    EXPECT_EQ(main().get("plan_status").toString(), QStringLiteral("Plan actif : Éco"));
    EXPECT_EQ(main().get("usage_mode").toInt(), 2);
    EXPECT_EQ(sink->get(main_window::battery_percent), 64.5);
    EXPECT_EQ(sink->get(main_window::plan_status), "Plan actif : Éco");
    EXPECT_EQ(sink->live(), sink.get());

    TrayIcon* tray = new TrayIcon;
    QtTraySink tray_sink(*tray);
    delete tray;
    EXPECT_EQ(tray_sink.live(), nullptr);
    tray_sink.set(tray_icon::tray_text, "after");  // does nothing
}

// A sink writes a value again only once the window's property no longer holds it: after anyone
// else changed the property, the window's own handlers (even while the sink writes another
// property) included.
TEST_F(WindowBindingTest, AValueIsWrittenAgainOnceTheWindowNoLongerHoldsIt) {
    QQmlComponent component(&main().engine());
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "QtObject {\n"
                                        "  property string label: \"\"\n"
                                        "  property string echo: \"\"\n"
                                        "  onLabelChanged: echo = label + \"!\"\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/test/echo.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();
    const PropertySpec properties[] = {{"label", ValueType::Text}, {"echo", ValueType::Text}};
    struct OpenSink : ObjectSink {
        using ObjectSink::ObjectSink;
        using ObjectSink::write_value;
    } sink(*window, properties, {}, "the test's list");
    const auto shown = [&](const char* name) { return window->property(name).toString().toStdString(); };

    sink.write_value("label", std::string("a"));
    window->setProperty("label", QStringLiteral("b"));  // the window's own change
    sink.write_value("label", std::string("a"));
    EXPECT_EQ(shown("label"), "a");

    sink.write_value("echo", std::string("x"));
    sink.write_value("label", std::string("c"));  // its handler rewrites echo meanwhile
    EXPECT_EQ(shown("echo"), "c!");
    sink.write_value("echo", std::string("x"));
    EXPECT_EQ(shown("echo"), "x");
    sink.write_value("echo", std::string("x"));
    sink.write_value("label", std::string("c"));
    EXPECT_EQ(shown("echo"), "x") << "an unchanged label is not written, so its handler does not run";
}

// Every field of the program's records lands in the window's field of the same name, lists in
// their order; a second write replaces the whole content.
TEST_F(WindowBindingTest, ModelsAndTheCardRecordAreWrittenFieldForField) {
    QtMainWindowSink sink(*window());
    const StatCard card{.line_path = "M 0 1",
                        .subtitle = "source",
                        .footnote = "note",
                        .area_path = "M 0 2",
                        .kind = "cpu",
                        .title = "TITLE",
                        .scale_top = "top",
                        .scale_bottom = "bottom",
                        .value = "42 %",
                        .reading = 42.0F};
    sink.set(main_window::monitor_cards, {card, StatCard{.value = "second"}});
    ASSERT_EQ(main().monitor_cards()->count(), 2);
    const rows::StatCard shown = main().monitor_cards()->at(0);
    EXPECT_EQ(QStringList({shown.line_path, shown.subtitle, shown.footnote, shown.area_path, shown.kind, shown.title,
                           shown.scale_top, shown.scale_bottom, shown.value}),
              QStringList({"M 0 1", "source", "note", "M 0 2", "cpu", "TITLE", "top", "bottom", "42 %"}));
    EXPECT_EQ(shown.reading, 42.0F);
    EXPECT_EQ(main().monitor_cards()->at(1).value, QStringLiteral("second"));

    sink.set(main_window::power_card, card);
    const QVariantMap power = main().get("power_card").toMap();
    EXPECT_EQ(power.value("footnote").toString(), QStringLiteral("note"));
    EXPECT_EQ(power.value("subtitle").toString(), QStringLiteral("source"));
    EXPECT_EQ(power.value("scale_bottom").toString(), QStringLiteral("bottom"));
    EXPECT_EQ(power.value("value").toString(), QStringLiteral("42 %"));

    sink.set(main_window::core_loads, {CoreLoad{"M 1 1", "2.40 GHz", "Cœur 0", "17 %", 17.0F}});
    const rows::CoreLoad core = main().core_loads()->at(0);
    EXPECT_EQ(QStringList({core.curve, core.frequency, core.label, core.load_text}),
              QStringList({"M 1 1", "2.40 GHz", "Cœur 0", "17 %"}));
    EXPECT_EQ(core.load, 17.0F);

    sink.set(main_window::alert_rows, {GaugeRow{"name", "Alerte", "detail", 1}});
    const rows::GaugeRow gauge = main().alert_rows()->at(0);
    EXPECT_EQ(QStringList({gauge.name, gauge.detail, gauge.status}), QStringList({"name", "detail", "Alerte"}));
    EXPECT_EQ(gauge.level, 1);

    sink.set(main_window::source_rows,
             {PageSection{{}, "note 0"}, PageSection{{{"label", "value", "source"}, {"b", "c", ""}}, "note 1"}});
    ASSERT_EQ(main().source_rows()->count(), 2);
    EXPECT_EQ(main().source_rows()->note(1), QStringLiteral("note 1"));
    ASSERT_EQ(main().source_rows()->rows_of(1)->count(), 2);
    const rows::DetailRow detail = main().source_rows()->rows_of(1)->at(0);
    EXPECT_EQ(QStringList({detail.label, detail.source, detail.value}), QStringList({"label", "source", "value"}));
    EXPECT_EQ(main().source_rows()->rows_of(0)->count(), 0);

    sink.set(main_window::hardware_rows, {DetailRow{"Processeur", "Intel", "WMI"}});
    sink.set(main_window::hardware_rows, {});
    EXPECT_EQ(main().hardware_rows()->count(), 0);
}

// The per-core rows are written every second, most of them unchanged: what the window shows is
// the last write whatever was kept from the one before (a changed row, fewer rows, more rows), and
// only the rows that changed are reported.
TEST_F(WindowBindingTest, RepeatedPerCoreWritesShowTheLastOneAndReportOnlyChangedRows) {
    QtMainWindowSink sink(*window());
    CoreLoadModel& model = *main().core_loads();
    const auto core = [](int i, const char* load) {
        return CoreLoad{"", "2.40 GHz", "Core " + std::to_string(i), load, 1.0F};
    };
    const auto shown = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < model.count(); ++row) {
            texts.push_back((model.at(row).label + " " + model.at(row).load_text).toStdString());
        }
        return texts;
    };
    sink.set(main_window::core_loads, {core(0, "1 %"), core(1, "2 %"), core(2, "3 %")});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    sink.set(main_window::core_loads, {core(0, "1 %"), core(1, "9 %"), core(2, "3 %")});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Core 0 1 %", "Core 1 9 %", "Core 2 3 %"}));

    sink.set(main_window::core_loads, {core(0, "1 %")});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Core 0 1 %"}));
    sink.set(main_window::core_loads, {core(0, "1 %"), core(1, "2 %"), core(2, "4 %"), core(3, "5 %")});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Core 0 1 %", "Core 1 2 %", "Core 2 4 %", "Core 3 5 %"}));
    sink.set(main_window::core_loads, {core(0, "7 %"), core(1, "2 %"), core(2, "4 %"), core(3, "5 %")});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Core 0 7 %", "Core 1 2 %", "Core 2 4 %", "Core 3 5 %"}));

    // Two separate rows change: two runs, each with the field that changed; the whole list is
    // reported changed once.
    changed.clear();
    QSignalSpy records(&model, &RecordModel::records_changed);
    sink.set(main_window::core_loads, {core(0, "8 %"), core(1, "2 %"), core(2, "6 %"), core(3, "5 %")});
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(1).at(2).value<QList<int>>(), QList<int>{model.roleNames().key("load_text")});
    EXPECT_EQ(records.size(), 1);
    sink.set(main_window::core_loads, {core(0, "8 %"), core(1, "2 %"), core(2, "6 %"), core(3, "5 %")});
    EXPECT_EQ(records.size(), 1) << "nothing changed";

    // Someone else wrote the model meanwhile, as many rows: the next write shows its own rows whole.
    std::vector<rows::CoreLoad> other(4, rows::CoreLoad{{}, {}, QStringLiteral("Other"), QStringLiteral("0 %"), 0.0F});
    model.set_rows(other);
    sink.set(main_window::core_loads, {core(0, "8 %"), core(1, "2 %"), core(2, "6 %"), core(3, "5 %")});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Core 0 8 %", "Core 1 2 %", "Core 2 6 %", "Core 3 5 %"}));
}

TEST_F(WindowBindingTest, OneHandlerPerCallbackWithItsArguments) {
    std::vector<std::pair<bool, bool>> corners;
    int first = 0;
    install_callback(*window(), main_window::page_selected, std::function<void(std::int32_t)>([&](int) { ++first; }));
    std::vector<int> pages;
    install_callback(*window(), main_window::page_selected,
                     std::function<void(std::int32_t)>([&](int page) { pages.push_back(page); }));
    install_callback(*window(), main_window::overlay_corner_changed,
                     std::function<void(bool, bool)>([&](bool top, bool left) { corners.emplace_back(top, left); }));
    QMetaObject::invokeMethod(window(), "page_selected", Q_ARG(int, 4));
    QMetaObject::invokeMethod(window(), "overlay_corner_changed", Q_ARG(bool, false), Q_ARG(bool, true));
    EXPECT_EQ(first, 0) << "replaced";
    EXPECT_EQ(pages, std::vector<int>{4});
    EXPECT_EQ(corners, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

// A callback or a change that comes while a cell is borrowed (a handler of the window reacting to
// a write made under the borrow) reaches its handler once no cell is, in the order they came; else
// at once.
TEST_F(WindowBindingTest, WhatComesWhileACellIsBorrowedIsHandledAfterwards) {
    Cell<int> state(0);
    std::vector<int> handled;
    install_callback(*window(), main_window::page_selected, std::function<void(std::int32_t)>([&](int page) {
        handled.push_back(page);
        *state.borrow() = page;  // would end the program inside the borrow
    }));
    on_property_change(*window(), main_window::page_index, [&] { handled.push_back(-state.get()); });
    {
        const auto held = state.borrow();
        QMetaObject::invokeMethod(window(), "page_selected", Q_ARG(int, 4));
        window()->setProperty("page_index", 7);
        EXPECT_TRUE(handled.empty());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, (std::vector<int>{4, -4}));
    QMetaObject::invokeMethod(window(), "page_selected", Q_ARG(int, 2));
    EXPECT_EQ(handled, (std::vector<int>{4, -4, 2})) << "at once";
}

}  // namespace
}  // namespace velarin::ui::test
