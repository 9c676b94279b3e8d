// The page shared by the BIOS, Profiles and Stability entries: one instance while page_index
// moves between 1, 7 and 8 (title and rows swapped in place, no new entrance, scroll position
// kept), a fresh one when coming from another page, its column and card geometry, and entries
// with an empty section or without a section or navigation entry at all.
#include "sample_window_fixture.hpp"

#include <vector>

namespace velarin::ui::test {
namespace {

class PlaceholderPageTest : public SampleWindowTest {
protected:
    QString text_of(QQuickItem* parent, const char* name) { return inside(parent, name)->property("text").toString(); }
    QString title() { return text_of(at("page_header"), "title"); }
    QStringList row_labels() {
        QStringList labels;
        for (QQuickItem* row : all("PlaceholderDetailRow")) labels.append(text_of(row, "label"));
        return labels;
    }
    double content_y() { return flickable()->property("contentY").toDouble(); }
};

TEST_F(PlaceholderPageTest, OneInstanceAcrossBiosProfilesAndStability) {
    resize(1000, 250);  // every section scrolls by more than 40 px
    QQuickItem* p = show_page(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(title(), "BIOS");
    EXPECT_EQ(row_labels().value(0), "BIOS version");
    ASSERT_TRUE(at("vertical_scroll_bar")->isVisible());
    flickable()->setProperty("contentY", 40);

    struct Step {
        int index;
        const char* title;
        const char* first_row;
        bool note;
    };
    const Step steps[] = {
        {8, "Stability", "Errors and criticals (7 days)", false},
        {7, "Profiles", "ThinkPad X260", true},
        {1, "BIOS", "BIOS version", true},
    };
    for (const Step& s : steps) {
        write(main_window::page_index, s.index);
        settle();
        // Same page, in place at once: no new entrance, no move back to the top.
        EXPECT_EQ(page(), p) << s.index;
        EXPECT_DOUBLE_EQ(p->property("reveal").toDouble(), 1) << s.index;
        EXPECT_DOUBLE_EQ(p->x(), 0) << s.index;
        EXPECT_DOUBLE_EQ(content_y(), 40) << s.index;
        EXPECT_EQ(title(), s.title) << s.index;
        EXPECT_EQ(row_labels().value(0), s.first_row) << s.index;
        EXPECT_EQ(static_cast<int>(all("PlaceholderDetailRow").size()), main().source_rows()->rows_of(s.index)->count())
            << s.index;
        EXPECT_EQ(at("note_caption")->isVisible(), s.note) << s.index;
        EXPECT_EQ(text_of(at("note_place"), "note_caption"), main().source_rows()->note(s.index)) << s.index;
    }

    // From another page the entry opens afresh: at the top, fading and sliding in over 170 ms.
    write(main_window::page_index, 0);
    settle();
    write(main_window::page_index, 1);
    settle();
    QQuickItem* fresh = page();
    ASSERT_TRUE(fresh);
    EXPECT_DOUBLE_EQ(fresh->property("reveal").toDouble(), 0);
    EXPECT_DOUBLE_EQ(fresh->x(), 16);
    EXPECT_DOUBLE_EQ(content_y(), 0);
    clock().advance(85);
    settle();
    const double halfway = fresh->property("reveal").toDouble();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    EXPECT_DOUBLE_EQ(fresh->x(), (1 - halfway) * 16);
    clock().advance(85);
    settle();
    EXPECT_DOUBLE_EQ(fresh->property("reveal").toDouble(), 1);
    EXPECT_DOUBLE_EQ(fresh->x(), 0);
}

TEST_F(PlaceholderPageTest, ColumnAndCardFollowTheSection) {
    // Row heights 32 without a source and 48 with one; an empty card is 12 px; an empty note
    // keeps its place and the spacing before it.
    struct Case {
        rows::PageSection section;
        double card;
        bool note;
    };
    const QString long_note = QStringLiteral("A note long enough to wrap: ").repeated(12);
    const Case cases[] = {
        {{{{"Plain", "1", ""}, {"Sourced", "2", "SMBIOS type 0"}, {"Plain again", "3", ""}},
          QStringLiteral("Short note.")},
         12 + 32 + 48 + 32,
         true},
        {{{}, long_note}, 12, true},
        {{{{"Only", "4", "somewhere"}}, QString()}, 12 + 48, false},
        {{{}, QString()}, 12, false},
    };
    for (const int w : {1000, 1240}) {
        resize(w, 900);
        for (const Case& c : cases) {
            std::vector<rows::PageSection> sections = sample::sample_page_sections(true);
            sections[8] = c.section;
            main().source_rows()->set_rows(sections);
            QQuickItem* p = show_page(8);
            ASSERT_TRUE(p);
            const double cell = w - 236 - 60;
            QQuickItem* column = at("content_column");
            EXPECT_EQ(rect_in(column, p).topLeft(), QPointF(30, 30));
            double y = 0;
            for (const char* name : {"page_header", "detail_card", "note_place"}) {
                EXPECT_EQ(rect_in(at(name), column), QRectF(0, y, cell, at(name)->height())) << w << " " << name;
                y += at(name)->height() + 16;
            }
            EXPECT_EQ(p->property("content_height").toDouble(), 30 + y - 16 + 30) << w;
            EXPECT_EQ(at("detail_card")->height(), c.card) << w;
            EXPECT_EQ(at("note_caption")->isVisible(), c.note) << w;
            EXPECT_EQ(at("note_place")->height(), at("note_caption")->property("implicitHeight").toDouble());
            EXPECT_GT(at("note_place")->height(), 0) << "the empty note keeps its line";
            if (c.section.note == long_note) {
                EXPECT_GT(at("note_caption")->property("lineCount").toInt(), 1);
            }

            // Each row 18 px in from the card's sides, stacked from 6 px below its top.
            double row_y = 6;
            for (QQuickItem* row : all("PlaceholderDetailRow")) {
                EXPECT_EQ(rect_in(row, at("detail_card")), QRectF(18, row_y, cell - 36, row->height())) << w;
                row_y += row->height();
            }
            EXPECT_EQ(row_y + 6, c.card) << w;
        }
    }
}

TEST_F(PlaceholderPageTest, EntryWithoutSectionOrNavigationEntry) {
    // Sections only for entries 0 to 6: Profiles (7) shows its title, an empty card and no note.
    std::vector<rows::PageSection> sections = sample::sample_page_sections(true);
    sections.resize(7);
    main().source_rows()->set_rows(sections);
    show_page(7);
    EXPECT_EQ(title(), "Profiles");
    EXPECT_EQ(at("detail_card")->height(), 12);
    EXPECT_TRUE(all("PlaceholderDetailRow").isEmpty());
    EXPECT_FALSE(at("note_caption")->isVisible());
    EXPECT_EQ(text_of(at("page_header"), "eyebrow"), "Velarin");
    EXPECT_EQ(text_of(at("page_header"), "subtitle"), "Values read from this machine, read-only");

    // Without a navigation entry 7 either, the title is empty; the page still stands.
    std::vector<rows::NavEntry> entries;
    for (int i = 0; i < 7; ++i) entries.push_back(main().nav_items()->at(i));
    main().nav_items()->set_rows(entries);
    settle();
    EXPECT_EQ(title(), "");
    EXPECT_EQ(at("detail_card")->height(), 12);

    // The sections coming back fill the open page in place.
    main().source_rows()->set_rows(sample::sample_page_sections(true));
    settle();
    EXPECT_EQ(row_labels().value(0), "ThinkPad X260");
    EXPECT_TRUE(at("note_caption")->isVisible());
}

TEST_F(PlaceholderPageTest, TitleAndTextsInFrench) {
    fill(false);
    show_page(8);
    EXPECT_EQ(title(), QString::fromUtf8("Stabilité"));
    EXPECT_EQ(text_of(at("page_header"), "subtitle"), "Valeurs lues sur cette machine, en lecture seule");
    EXPECT_EQ(row_labels().value(0), main().source_rows()->rows_of(8)->at(0).label);
    set_dark(false);
    EXPECT_EQ(argb_of(at("detail_card"), "color"), "#e6fffcf7");
    EXPECT_EQ(argb_of(at("note_caption"), "color"), "#ff6b6b70");
}

}  // namespace
}  // namespace velarin::ui::test
