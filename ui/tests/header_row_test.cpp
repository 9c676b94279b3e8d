// Page header, information row and section label: element order, geometry, wrapping and
// elision, colours in both appearances.
#include "quick_harness.hpp"

#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace velarin::ui::test {
namespace {

class HeaderRowTest : public QuickTest {};

TEST_F(HeaderRowTest, PageHeaderStacksItsThreeTextsFromTheTop) {
    QuickHarness h(480, 400);
    QQuickItem* header =
        h.load(QStringLiteral("PageHeader { x: 30; width: 340; height: 300; eyebrow: 'VELARIN'; title: 'ThinkPad T14'; "
                              "subtitle: 'Identity and hardware of this machine' }"));
    ASSERT_TRUE(header);
    // Taken straight from the child list, so the order of the elements is checked as well as their
    // places.
    const QList<QQuickItem*> texts = header->childItems();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0]->objectName(), "eyebrow");
    EXPECT_EQ(texts[1]->objectName(), "title");
    EXPECT_EQ(texts[2]->objectName(), "subtitle");

    struct Style {
        int pixel_size;
        int weight;
        double letter_spacing;
    };
    // In the order of the children: eyebrow, title, subtitle. Letter spacing is compared with a
    // small tolerance, as a font need not hand back a fraction such as -0.6 exactly.
    const Style styles[] = {{10, 600, 1.5}, {28, 600, -0.6}, {13, 400, 0}};
    double y = 0;
    for (int i = 0; i < 3; ++i) {
        const QFont font = texts[i]->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), styles[i].pixel_size) << i;
        EXPECT_EQ(font.weight(), styles[i].weight) << i;
        EXPECT_NEAR(font.letterSpacing(), styles[i].letter_spacing, 0.02) << i;
        // The header stands at x 30, yet 0 is expected, because rect_in() answers in the header's
        // own coordinates. Each text fills the whole width of 340.
        EXPECT_EQ(rect_in(texts[i], header), QRectF(0, y, 340, texts[i]->implicitHeight())) << i;
        // Each text starts 6 px under the one before.
        y += texts[i]->implicitHeight() + 6;
    }
    // Packed at the top: the extra height stays empty under the subtitle.
    EXPECT_LT(header->implicitHeight(), 300);
    // The loop added a gap after the third text too, so one 6 is taken off again.
    EXPECT_DOUBLE_EQ(header->implicitHeight(), y - 6);
}

TEST_F(HeaderRowTest, LongTitleAndSubtitleWrapAndGrowTheHeaderButTheEyebrowDoesNot) {
    QuickHarness h;
    QQuickItem* header =
        h.load(QStringLiteral("PageHeader { width: 200; eyebrow: 'A VERY LONG EYEBROW LINE THAT DOES NOT WRAP'; title: "
                              "'T'; subtitle: 'S' }"));
    ASSERT_TRUE(header);
    // The height with one line in each text, the base for the growth measured below.
    const double short_height = header->implicitHeight();
    // The eyebrow is already too long for 200 px here, so its single line shows that it does not
    // wrap.
    EXPECT_EQ(h.find("eyebrow")->property("lineCount").toInt(), 1);

    header->setProperty("title", QStringLiteral("Lenovo ThinkPad X1 Carbon Gen 11 with a long model name"));
    header->setProperty("subtitle", QStringLiteral("Identity and hardware of this machine, read from its firmware"));
    h.settle();
    EXPECT_GE(h.find("title")->property("lineCount").toInt(), 2);
    EXPECT_GE(h.find("subtitle")->property("lineCount").toInt(), 2);
    // The title gains at least one line of 28 px type and the subtitle one of 13 px, 41 px of type
    // together, so 30 is a cautious lower bound that does not depend on exact line heights.
    EXPECT_GT(header->implicitHeight(), short_height + 30);
    EXPECT_EQ(h.find("eyebrow")->property("lineCount").toInt(), 1);
}

TEST_F(HeaderRowTest, PageHeaderAndSectionLabelColoursFollowTheAppearance) {
    QuickHarness h;
    QQuickItem* root =
        h.load(QStringLiteral("Column { PageHeader { width: 300; eyebrow: 'E'; title: 'T'; subtitle: 'S' } "
                              "SectionLabel { objectName: 'section'; text: 'PER-CORE LOAD' } }"));
    ASSERT_TRUE(root);
    QQuickItem* section = h.find("section");
    const QFont font = section->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), 600);
    EXPECT_NEAR(font.letterSpacing(), 1.5, 0.02);
    EXPECT_EQ(section->property("text").toString(), "PER-CORE LOAD");

    // A new harness is expected to start in the dark appearance, so these colours are read without
    // calling set_dark() first.
    EXPECT_EQ(argb_of(h.find("eyebrow"), "color"), "#ffff7a5c");
    EXPECT_EQ(argb_of(h.find("title"), "color"), "#ffffffff");
    EXPECT_EQ(argb_of(h.find("subtitle"), "color"), "#ff8e8e93");
    EXPECT_EQ(argb_of(section, "color"), "#ff8e8e93");
    h.set_dark(false);
    // The same items are read again: changing the appearance re-evaluates their colours and does
    // not rebuild them, so `section` is still valid.
    EXPECT_EQ(argb_of(h.find("eyebrow"), "color"), "#ffcf4520");
    EXPECT_EQ(argb_of(h.find("title"), "color"), "#ff000000");
    EXPECT_EQ(argb_of(h.find("subtitle"), "color"), "#ff6b6b70");
    EXPECT_EQ(argb_of(section, "color"), "#ff6b6b70");
}

TEST_F(HeaderRowTest, InfoRowHeightAndSourceLineFollowTheSource) {
    QuickHarness h;
    QQuickItem* row = h.load(QStringLiteral("InfoRow { width: 400; label: 'BIOS version'; value: 'N3MET18W' }"));
    ASSERT_TRUE(row);
    QQuickItem* value = h.find("value");
    // The source item exists even while its text is empty, and find() reaches it because the
    // search does not skip invisible items. The pointer can therefore serve all three stages of
    // the test.
    QQuickItem* source = h.find("source");

    // Without a source the row is 32 high, which puts its middle at 16.
    EXPECT_DOUBLE_EQ(row->height(), 32);
    EXPECT_FALSE(source->isVisible());
    // The value alone is centred in the row.
    EXPECT_NEAR(rect_in(value, row).center().y(), 16, 0.5);

    row->setProperty("source", QStringLiteral("SMBIOS type 0"));
    h.settle();
    // The second line adds 16 px, so the middle moves from 16 to 24. That is where the midpoint
    // between the value's top and the source's bottom has to lie.
    EXPECT_DOUBLE_EQ(row->height(), 48);
    ASSERT_TRUE(source->isVisible());
    const QRectF v = rect_in(value, row);
    const QRectF s = rect_in(source, row);
    EXPECT_DOUBLE_EQ(s.top(), v.bottom() + 2) << "source under the value, 2 px apart";
    EXPECT_NEAR((v.top() + s.bottom()) / 2, 24, 0.5) << "the pair is centred in the row";

    // Back to an empty source, to show that the row shrinks again and that the taller height does
    // not stick.
    row->setProperty("source", QString());
    h.settle();
    EXPECT_DOUBLE_EQ(row->height(), 32);
    EXPECT_FALSE(source->isVisible());
}

TEST_F(HeaderRowTest, InfoRowGeometry) {
    QuickHarness h;
    QQuickItem* row =
        h.load(QStringLiteral("InfoRow { x: 20; y: 10; width: 400; label: 'L'; value: 'V'; source: 'S' }"));
    ASSERT_TRUE(row);
    // The label's cell is 132 wide and as high as the row. The row's own offset of (20, 10) must
    // not show in any of these rectangles.
    EXPECT_EQ(rect_in(h.find("label"), row), QRectF(0, 0, 132, 48));
    // The divider takes the last pixel line inside the row, 47 to 48, and so adds nothing to its
    // height.
    EXPECT_EQ(rect_in(h.find("divider"), row), QRectF(0, 47, 400, 1));
    const QRectF v = rect_in(h.find("value"), row);
    // The second column begins 12 px after the label's cell, 132 + 12 = 144, and takes the rest of
    // the row: 400 - 144 = 256.
    EXPECT_DOUBLE_EQ(v.left(), 144);
    EXPECT_DOUBLE_EQ(v.width(), 400 - 144);
    const QRectF s = rect_in(h.find("source"), row);
    EXPECT_DOUBLE_EQ(s.left(), 144);
    EXPECT_DOUBLE_EQ(s.width(), 400 - 144);

    const QFont label_font = h.find("label")->property("font").value<QFont>();
    const QFont value_font = h.find("value")->property("font").value<QFont>();
    EXPECT_EQ(label_font.pixelSize(), 11);
    EXPECT_EQ(value_font.pixelSize(), 13);
    EXPECT_EQ(value_font.weight(), 500);
    EXPECT_EQ(value_font.family(), "SF Pro Text");
}

// Each of the three texts stays on one line in its cell and ends with an ellipsis when cut; the
// row shows them whole in a tooltip under the pointer, and names them whole to assistive
// technology.
TEST_F(HeaderRowTest, InfoRowLongTextsAreElidedOnOneLineAndShownWholeOnHover) {
    // Marks accessibility as active before the row is created, as it would be with an assistive
    // tool running.
    QAccessible::setActive(true);
    const QString label = QStringLiteral("Synaptics FP Sensors (WBF) (PID=0017) in error");
    const QString value = QStringLiteral("A value far too long for the one hundred and fifty-six pixels of the column");
    const QString source = QStringLiteral("A source line far too long for the one hundred and fifty-six pixels");
    QuickHarness h;
    // The three texts are put in by a single arg() call, so a % sign inside one of them would not
    // be taken for a placeholder. They stand in single quotes in the QML and so must not contain
    // one.
    QQuickItem* row =
        h.load(QStringLiteral("InfoRow { x: 20; y: 20; width: 300; label: '%1'; value: '%2'; source: '%3' }")
                   .arg(label, value, source));
    ASSERT_TRUE(row);
    for (const char* name : {"label", "value", "source"}) {
        QQuickItem* text = h.find(name);
        EXPECT_TRUE(text->property("truncated").toBool()) << name;
        EXPECT_EQ(text->property("lineCount").toInt(), 1) << name;
        // The width actually drawn, ellipsis included, has to fit the cell.
        EXPECT_LE(text->property("contentWidth").toDouble(), text->width()) << name;
    }
    // 300 - 144 leaves the 156 px that the sample texts speak of.
    for (const char* name : {"value", "source"}) EXPECT_DOUBLE_EQ(h.find(name)->width(), 300 - 144) << name;
    EXPECT_DOUBLE_EQ(h.find("label")->width(), 132);
    EXPECT_DOUBLE_EQ(rect_in(h.find("value"), row).left(), 144) << "the label does not widen its cell";

    std::vector<QString> names;
    for (const AccessibleNode& node : accessible_tree(h.window())) names.push_back(node.name);
    // Comparing the whole list checks three things at once: the names are uncut, they come in
    // reading order, and no further node, such as the divider, is announced.
    EXPECT_EQ(names, (std::vector<QString>{label, value, source}));

    // A cut label alone is enough for the tooltip, which then holds every text of the row (a cut
    // value or source alone shows without the label).
    row->setProperty("value", QStringLiteral("Error"));
    row->setProperty("source", QStringLiteral("Device Manager"));
    // Without a delay the tooltip opens while events are processed, so the test need not wait in
    // real time.
    h.find("elision_hint")->setProperty("delay", 0);
    // Looked up as a plain object below the row, since find() walks visual items only. It is
    // searched again on each call because the tooltip does not exist while nothing is cut.
    const auto tooltip = [&] { return row->findChild<QObject*>(QStringLiteral("elision_tooltip")); };
    // The pointer comes from outside the row onto its label.
    const auto hover = [&] {
        // The row covers x 20 to 320 and y 20 to 68, so (460, 300) is inside the window but off
        // the row. Starting there makes every call a fresh entry.
        QTest::mouseMove(&h.window(), QPoint(460, 300));
        h.settle();
        // (60, 24) in the row is (80, 44) in the window, within the 132 px of the label.
        QTest::mouseMove(&h.window(), row->mapToScene(QPointF(60, 24)).toPoint());
        h.settle();
    };
    hover();
    QObject* tip = tooltip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->property("visible").toBool());
    // Value and source are short by now, so only the label is cut, yet the tooltip lists all
    // three, one per line.
    EXPECT_EQ(tip->property("text").toString(), label + "\nError\nDevice Manager");
    // The pointer leaves before the label changes, so the second hover is judged on the short text
    // alone.
    QTest::mouseMove(&h.window(), QPoint(460, 300));
    h.settle();
    row->setProperty("label", QStringLiteral("Status"));
    hover();
    EXPECT_FALSE(h.find("elision_hint")->property("needed").toBool());
    EXPECT_EQ(tooltip(), nullptr) << "nothing is cut";
}

// Register addresses, identifiers and versions show as typed: the interface font would draw an x
// between figures as a multiplication sign. The x of each text is drawn exactly as in its prefix
// alone (where nothing follows the x to change it), and the row names the text as typed.
TEST_F(HeaderRowTest, InfoRowDrawsAddressesAndIdentifiersAsTyped) {
    QAccessible::setActive(true);
    struct Case {
        const char* typed;
        const char* prefix;  // up to the x
    };
    // An x between digits, one after a longer beginning, one in a screen size and one with spaces
    // around it.
    const Case cases[] = {
        {"0x1A2", "0x"}, {"MSR 0x19C (Intel)", "MSR 0x"}, {"1920x1080", "1920x"}, {"2 x 8 GB", "2 x"}};
    for (const Case& c : cases) {
        QuickHarness h(480, 120);
        ASSERT_TRUE(
            h.load(QStringLiteral("Item { width: 480; height: 120\n"
                                  "  InfoRow { objectName: 'typed'; width: 400; label: 'L'; value: '%1' }\n"
                                  "  InfoRow { objectName: 'prefix'; y: 40; width: 400; label: 'L'; value: '%2' } }")
                       .arg(QLatin1String(c.typed), QLatin1String(c.prefix))));
        const QImage frame = h.settle();
        QQuickItem* typed = h.find("typed");
        // Both rows contain an item named "value", so the search starts from the row that is
        // meant.
        QQuickItem* value = typed->findChild<QQuickItem*>(QStringLiteral("value"));
        ASSERT_TRUE(value);
        const QRectF box = rect_in(value);
        const double advance =
            QFontMetricsF(value->property("font").value<QFont>()).horizontalAdvance(QString::fromLatin1(c.prefix));
        // The part of the frame that holds the prefix. One pixel is taken off its width so that
        // the edge of the character after the x, which only the full text has, stays out of the
        // comparison.
        const QRect typed_part(int(box.x()), int(box.y()), int(advance) - 1, int(std::ceil(box.height())));
        // Two empty cut-outs would compare equal and prove nothing, so the part must have a real
        // width.
        ASSERT_GT(typed_part.width(), 4) << c.typed;
        // Moved down by the 40 px between the rows, the same rectangle covers the prefix drawn
        // alone. A changed x would give different pixels.
        EXPECT_EQ(frame.copy(typed_part), frame.copy(typed_part.translated(0, 40))) << c.typed;

        std::vector<std::string> names;
        for (const AccessibleNode& node : accessible_tree(h.window())) names.push_back(node.name.toStdString());
        // Label and value of the first row, then those of the second; the value is named with a
        // plain x, as typed.
        EXPECT_EQ(names, (std::vector<std::string>{"L", c.typed, "L", c.prefix}));
        EXPECT_EQ(value->property("text").toString(), QLatin1String(c.typed));
    }
}

TEST_F(HeaderRowTest, InfoRowKeepsItsHeightInsideALayoutWithSpareRoom) {
    QuickHarness h(400, 400);
    // The rows need 32 + 48 and the filler takes at most 1, so about 319 of the 400 px are left
    // over. A row able to stretch would take some of them.
    QQuickItem* root =
        h.load(QStringLiteral("import QtQuick.Layouts\n"
                              "ColumnLayout { width: 300; height: 400; spacing: 0\n"
                              "  InfoRow { objectName: 'plain'; label: 'L'; value: 'V' }\n"
                              "  InfoRow { objectName: 'sourced'; label: 'L'; value: 'V'; source: 'S' }\n"
                              "  Item { Layout.fillHeight: true; Layout.maximumHeight: 1 }\n"
                              "}"));
    ASSERT_TRUE(root);
    // Neither row sets a width, so the 300 also shows that it fills the layout from side to side.
    EXPECT_EQ(rect_in(h.find("plain"), root).size(), QSizeF(300, 32));
    EXPECT_EQ(rect_in(h.find("sourced"), root).size(), QSizeF(300, 48));
}

TEST_F(HeaderRowTest, InfoRowColoursFollowTheAppearance) {
    QuickHarness h;
    ASSERT_TRUE(h.load(QStringLiteral("InfoRow { width: 300; label: 'L'; value: 'V'; source: 'S' }")));
    struct Expect {
        const char* item;
        const char* dark;
        const char* light;
    };
    // Item name, dark colour, light colour. Label and source share one muted pair.
    const Expect cases[] = {{"label", "#ff8e8e93", "#ff6b6b70"},
                            {"value", "#fff2f2f7", "#ff1c1c1e"},
                            {"source", "#ff8e8e93", "#ff6b6b70"},
                            {"divider", "#ff3b3531", "#ffcfc8bf"}};
    // The dark column is checked first, as the harness has not been switched yet; the same table
    // then serves the light one.
    for (const Expect& e : cases) {
        EXPECT_EQ(argb_of(h.find(e.item), "color"), e.dark) << e.item;
    }
    h.set_dark(false);
    for (const Expect& e : cases) {
        EXPECT_EQ(argb_of(h.find(e.item), "color"), e.light) << e.item;
    }
}

}  // namespace
}  // namespace velarin::ui::test
