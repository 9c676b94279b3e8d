// The harness itself: warnings are caught, conditional and repeated parts are found exactly while
// they exist, so page tests can rely on find() and find_all(), and images decoded on a thread of
// their own are waited for.
#include "quick_harness.hpp"

#include <QStringListModel>

namespace velarin::ui::test {
namespace {

class HarnessTest : public QuickTest {};

TEST_F(HarnessTest, QmlWarningsAreCaught) {
    QuickHarness h;
    // An unknown name in a binding is a warning at run time, not a creation error, so load() still
    // answers an item.
    ASSERT_TRUE(h.load(QStringLiteral("Item { width: no_such_name.width }")));
    // Taking the warnings here also empties the log, without which TearDown() would fail the test
    // for them.
    const QStringList undefined = WarningLog::take();
    ASSERT_EQ(undefined.size(), 1);
    EXPECT_TRUE(undefined.first().contains(QStringLiteral("no_such_name"))) << undefined.first().toStdString();

    // The two bindings can never agree: height wants to be width + 1 while width wants to equal
    // height. How often Qt reports the loop is left open, so the list only has to be non-empty.
    ASSERT_TRUE(h.load(QStringLiteral("Item { id: a; width: a.height; height: a.width + 1 }")));
    const QStringList loop = WarningLog::take();
    ASSERT_FALSE(loop.isEmpty());
    EXPECT_TRUE(loop.first().contains(QStringLiteral("Binding loop"))) << loop.first().toStdString();
}

TEST_F(HarnessTest, ConditionalPartExistsOnlyWhileItsConditionHolds) {
    QuickHarness h;
    QQuickItem* root = h.load(QStringLiteral(
        "Item { property bool shown: false\n"
        "  Loader { active: parent.shown; sourceComponent: Rectangle { objectName: 'ring'; width: 4; height: 4 } } }"));
    ASSERT_TRUE(root);
    // Searched afresh at each step and never kept in a variable, because the Loader destroys the
    // rectangle when it turns inactive.
    EXPECT_EQ(h.find(QStringLiteral("ring")), nullptr);
    root->setProperty("shown", true);
    h.settle();
    EXPECT_NE(h.find(QStringLiteral("ring")), nullptr);
    root->setProperty("shown", false);
    h.settle();
    EXPECT_EQ(h.find(QStringLiteral("ring")), nullptr);
}

TEST_F(HarnessTest, RepeatedPartHasOneInstancePerModelRow) {
    // Declared before the harness so that it is destroyed after it; the Repeater never outlives
    // its model.
    QStringListModel model({QStringLiteral("Battery wear"), QStringLiteral("Temperature"), QStringLiteral("Charger")});
    QuickHarness h;
    QQuickItem* root = h.load(QStringLiteral(
        "Column { property var rows\n"
        "  Repeater { model: parent.rows; GaugeRow { objectName: 'alert'; width: 300; name: model.display } } }"));
    ASSERT_TRUE(root);
    root->setProperty("rows", QVariant::fromValue(static_cast<QObject*>(&model)));
    h.settle();
    QList<QQuickItem*> rows = h.find_all(QStringLiteral("alert"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2]->property("name").toString(), "Charger");

    // Removing row 0 moves "Temperature" to the front. The list is collected again, as the old one
    // still points at the removed row's item.
    model.removeRows(0, 1);
    h.settle();
    rows = h.find_all(QStringLiteral("alert"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->property("name").toString(), "Temperature");
    root->setProperty("rows", QVariant());
    h.settle();
}

TEST_F(HarnessTest, LoadsAWindowRootAsItIs) {
    QuickHarness h;
    QQuickItem* content =
        h.load(QStringLiteral("import QtQuick.Window\n"
                              "Window { width: 300; height: 200; color: Theme.window_background\n"
                              "  StatTile { objectName: 'tile'; width: 200; label: 'L'; value: 'V' } }"));
    ASSERT_TRUE(content);
    // For a window root, load() answers the content item, and window() must have switched to the
    // loaded window.
    EXPECT_EQ(content, h.window().contentItem());
    // The size comes from the QML, not from the harness's default of 480 x 320.
    EXPECT_EQ(h.window().size(), QSize(300, 200));
    EXPECT_TRUE(h.window().isVisible());
    ASSERT_TRUE(h.find(QStringLiteral("tile")));
    EXPECT_EQ(h.settle().size(), QSize(300, 200));
    h.set_dark(false);
    EXPECT_EQ(argb(h.window().color()), "#fff4f1ec");
    EXPECT_FALSE(accessible_tree(h.window()).empty());
}

TEST_F(HarnessTest, WaitsForAnImageDecodedOnItsOwnThread) {
    QuickHarness h(40, 40);
    QQuickItem* root =
        h.load(QStringLiteral("Item { width: 40; height: 40; property alias source: image.source\n"
                              "  Image { id: image; objectName: 'image'; width: 20; height: 20 } }"));
    ASSERT_TRUE(root);
    QQuickItem* image = h.find(QStringLiteral("image"));
    // A drawing of its own, so that no earlier test left it decoded in the image cache.
    root->setProperty("source",
                      QStringLiteral("data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' "
                                     "width='20' height='20'><rect width='20' height='20' fill='%2312ab34'/></svg>"));
    constexpr int kReady = 1, kLoading = 2;
    // No event has been processed since the source was set, so the finished image cannot have been
    // delivered yet. A settle() before this line could make the check fail.
    EXPECT_EQ(image->property("status").toInt(), kLoading) << "the decoding thread answers through the event loop";
    ASSERT_TRUE(wait_for_images(root));
    EXPECT_EQ(image->property("status").toInt(), kReady);
    // The mask drops the alpha byte, so 0xff12ab34 compares as 0x12ab34. The fill is written %23
    // because a bare # would start the URL's fragment. Waiting alone draws nothing, hence the
    // settle().
    EXPECT_EQ(h.settle().pixel(10, 10) & 0xffffff, 0x12ab34U);
    // With the image ready, the first check answers true without entering the event loop.
    EXPECT_TRUE(wait_for_images(root)) << "nothing left to wait for";
}

}  // namespace
}  // namespace velarin::ui::test
