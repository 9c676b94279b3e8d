// What the shared widgets expose to accessibility (their texts, as static text labelled with the
// text, with no actions of their own, and the switch's check box) and that every text they draw is
// plain text, never rich text.
#include "quick_harness.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace velarin::ui::test {
namespace {

class AccessibilityTest : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        QAccessible::setActive(true);
    }
};

struct WidgetCase {
    const char* qml;
    std::vector<const char*> names;             // the exposed static texts, in tree order
    std::vector<const char*> check_boxes = {};  // the exposed check boxes, by name
};

const WidgetCase kWidgets[] = {
    {"PageHeader { width: 300; eyebrow: 'VELARIN'; title: '<b>T14</b>'; subtitle: 'Identity' }",
     {"VELARIN", "<b>T14</b>", "Identity"}},
    {"SectionLabel { text: 'PER-CORE LOAD' }", {"PER-CORE LOAD"}},
    {"InfoRow { width: 300; label: 'Manufacturer'; value: '<i>LENOVO</i>'; source: 'SMBIOS type 1' }",
     {"Manufacturer", "<i>LENOVO</i>", "SMBIOS type 1"}},
    {"InfoRow { width: 300; label: 'BIOS date'; value: '2024-01-05' }", {"BIOS date", "2024-01-05"}},
    {"GaugeRow { width: 300; level: HealthLevel.Attention; name: 'Temperature'; status: 'WARM'; detail: '84 °C &amp; "
     "rising' }",
     {"●", "Temperature", "WARM", "84 °C &amp; rising"}},
    {"StatTile { width: 200; label: 'AVERAGE LOAD'; value: '37 %'; note: '8 logical cores' }",
     {"AVERAGE LOAD", "37 %", "8 logical cores"}},
    {"ToggleSwitch { width: 300; text: 'Run in the background'; checked: true }",
     {"Run in the background"},
     {"Run in the background"}},
    {"StatCard { width: 300; height: 200; title: 'PROCESSOR'; subtitle: '<b>i7</b>'; value: '37 %'; "
     "scale_top: '100 %'; scale_bottom: '0 %'; footnote: 'Load'; full_footnote: ''; kind: 'cpu'; "
     "line_path: 'M 0 50 L 1000 50'; "
     "area_path: ''; reading: 37 }",
     {"PROCESSOR", "<b>i7</b>", "37 %", "100 %", "0 %", "Load"}},
};

TEST_F(AccessibilityTest, WidgetsExposeTheirTextsAsStaticTextAndNothingElse) {
    for (const WidgetCase& w : kWidgets) {
        QuickHarness h;
        ASSERT_TRUE(h.load(QString::fromUtf8(w.qml))) << w.qml;
        const std::vector<AccessibleNode> nodes = accessible_tree(h.window());
        std::vector<std::string> names;
        std::vector<std::string> check_boxes;
        for (const AccessibleNode& node : nodes) {
            if (node.role == QAccessible::CheckBox) {
                check_boxes.push_back(node.name.toStdString());
                continue;
            }
            names.push_back(node.name.toStdString());
            EXPECT_EQ(node.role, QAccessible::StaticText) << w.qml << ": " << node.name.toStdString();
            // Qt itself offers "set focus" on every text; the widgets add no action of their own.
            QStringList own = node.actions;
            own.removeAll(QAccessibleActionInterface::setFocusAction());
            EXPECT_TRUE(own.isEmpty()) << w.qml << ": " << own.join(QLatin1Char(',')).toStdString();
        }
        EXPECT_EQ(names, std::vector<std::string>(w.names.begin(), w.names.end())) << w.qml;
        EXPECT_EQ(check_boxes, std::vector<std::string>(w.check_boxes.begin(), w.check_boxes.end())) << w.qml;
    }
}

TEST_F(AccessibilityTest, EveryTextIsPlainText) {
    for (const WidgetCase& w : kWidgets) {
        QuickHarness h;
        QQuickItem* root = h.load(QString::fromUtf8(w.qml));
        ASSERT_TRUE(root) << w.qml;
        const QList<QQuickItem*> texts = text_items(root);
        EXPECT_FALSE(texts.isEmpty()) << w.qml;
        for (QQuickItem* text : texts) {
            EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText)
                << w.qml << ": " << text->objectName().toStdString();
        }
    }
}

TEST_F(AccessibilityTest, AccessibleNamesFollowTheTexts) {
    QuickHarness h;
    QQuickItem* row = h.load(QStringLiteral("InfoRow { width: 300; label: 'Manufacturer'; value: 'LENOVO' }"));
    ASSERT_TRUE(row);
    row->setProperty("value", QStringLiteral("Framework"));
    row->setProperty("source", QStringLiteral("SMBIOS type 1"));
    h.settle();
    std::vector<std::string> names;
    for (const AccessibleNode& node : accessible_tree(h.window())) {
        names.push_back(node.name.toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Manufacturer", "Framework", "SMBIOS type 1"}));
}

}  // namespace
}  // namespace velarin::ui::test
