// The widgets are created and released with their page or row: with or without a window that
// was ever shown, and together with the rows of a page that goes away.
#include "quick_harness.hpp"

#include <QQmlComponent>
#include <QSignalSpy>

#include <memory>

namespace velarin::ui::test {
namespace {

class LifecycleTest : public QuickTest {};

constexpr const char* kWidgets[] = {
    "PageHeader { width: 300; eyebrow: 'E'; title: 'T'; subtitle: 'S' }",
    "SectionLabel { text: 'DETAILS' }",
    "InfoRow { width: 300; label: 'L'; value: 'V'; source: 'S' }",
    "GaugeRow { width: 300; level: HealthLevel.NotEvaluable; name: 'N'; status: 'S'; detail: 'D' }",
    "StatTile { width: 200; label: 'L'; value: 'V'; note: 'N'; accent: Theme.amber }",
    "ToggleSwitch { width: 300; text: 'T'; checked: true }",
    "StatCard { width: 300; height: 200; kind: 'cpu'; line_path: 'M 0 50 L 1000 50'; area_path: ''; title: ''; "
    "subtitle: ''; footnote: ''; full_footnote: ''; scale_top: ''; scale_bottom: ''; value: ''; reading: 0 }",
    "ActionButton { text: 'Export CSV'; primary: true }",
    "DetailCard { width: 300 }",
    "CardGrid { width: 300 }",
    "MachineHealthCard { width: 340; title: 'MACHINE HEALTH'; level: HealthLevel.Attention; summary: 'Needs attention' "
    "}",
    "HardwareRow { width: 300; label: 'Disk 1'; value: 'SSD'; source: 'Get-PhysicalDisk' }",
    "PageScaffold { width: 400; height: 300; content_height: 600; window: MainWindowSurface {}\n"
    "  Rectangle { width: 10; height: 600 } }",
};

TEST_F(LifecycleTest, WidgetsLiveAndDieWithoutAWindow) {
    QQmlEngine engine;
    prepare_engine(engine);
    for (const char* widget : kWidgets) {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Velarin.Components\n") + widget,
                          QUrl(QStringLiteral("qrc:/velarin-test/Lone.qml")));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << widget << ": " << component.errorString().toStdString();
        window_globals(engine).theme->setProperty("dark", false);
        window_globals(engine).theme->setProperty("dark", true);
    }
}

TEST_F(LifecycleTest, ReleasingAPageReleasesEveryRowInsideIt) {
    QuickHarness h;
    QQuickItem* root = h.load(QStringLiteral(
        "Item { property bool page_shown: true\n"
        "  Loader { active: parent.page_shown\n"
        "    sourceComponent: Column { objectName: 'page'\n"
        "      PageHeader { width: 300; title: 'Battery' }\n"
        "      Repeater { model: 5; InfoRow { objectName: 'detail_row'; width: 300; label: 'L' + index } }\n"
        "      ToggleSwitch { objectName: 'switch'; width: 300; text: 'T' } } } }"));
    ASSERT_TRUE(root);
    const QList<QQuickItem*> rows = h.find_all(QStringLiteral("detail_row"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[4]->property("label").toString(), "L4");
    std::vector<std::unique_ptr<QSignalSpy>> gone;
    for (QQuickItem* item : rows) {
        gone.push_back(std::make_unique<QSignalSpy>(item, &QObject::destroyed));
    }
    QSignalSpy page_gone(h.find(QStringLiteral("page")), &QObject::destroyed);

    root->setProperty("page_shown", false);
    h.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page_gone.size(), 1);
    for (const auto& spy : gone) {
        EXPECT_EQ(spy->size(), 1);
    }
    EXPECT_TRUE(h.find_all(QStringLiteral("detail_row")).isEmpty());

    // Shown again, the page is built afresh.
    root->setProperty("page_shown", true);
    h.settle();
    EXPECT_EQ(h.find_all(QStringLiteral("detail_row")).size(), 5);
}

}  // namespace
}  // namespace velarin::ui::test
