// The About page filled with the sample machine: its texts in both languages, the geometry of the
// notice and contact cards at two widths, the logos' fixed colour in both appearances, scrolling
// in a small window, and what it shows to assistive technology and the keyboard.
#include "sample_window_fixture.hpp"

#include <QAccessible>
#include <QImage>

#include <vector>

namespace velarin::ui::test {
namespace {

class AboutPageTest : public SampleWindowTest {
protected:
    QString text_of(const char* name) { return at(name)->property("text").toString(); }
    QString contact(const char* row) { return inside(at(row), "contact_text")->property("text").toString(); }

    // How many pixels of the frame inside `item` are exactly `colour`.
    int pixels_of(QQuickItem* item, QRgb colour) {
        const QImage frame = window()->grabWindow();
        const QRect box = rect_in(item).toAlignedRect();
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if ((frame.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++count;
            }
        }
        return count;
    }
};

TEST_F(AboutPageTest, TextsInBothLanguages) {
    struct Case {
        bool english;
        const char* title;
        const char* subtitle;
        const char* disclaimer_start;
        const char* scope;
        const char* profiles;
        const char* source_code;
        const char* issue_tracker;
    };
    const Case cases[] = {
        {true, "ABOUT", "Version, notice and sources", "Velarin is an independent and UNOFFICIAL project",
         "M0 version: read-only, except for keyboard backlight. No other hardware write is possible.",
         "Machine profiles: profiles/ folder of the repository. Each entry cites its source and confidence level.",
         "Source code: the project's repository", "Issue tracker: in the project's repository"},
        {false, "À PROPOS", "Version, avertissement et sources", "Velarin est un projet indépendant et NON OFFICIEL",
         "Version M0 : lecture seule, à l'exception du rétroéclairage clavier. Aucune autre écriture matérielle "
         "n'est possible.",
         "Profils machine : dossier profiles/ du dépôt. Chaque entrée cite sa source et son niveau de confiance.",
         "Code source : le dépôt du projet", "Suivi des problèmes : dans le dépôt du projet"},
    };
    for (const Case& c : cases) {
        fill(c.english);
        show_page(9);
        QQuickItem* header = at("page_header");
        EXPECT_EQ(inside(header, "eyebrow")->property("text").toString(), "VELARIN");
        EXPECT_EQ(inside(header, "title")->property("text").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(inside(header, "subtitle")->property("text").toString(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(text_of("version_label"), "Version 2.2.1");
        EXPECT_TRUE(text_of("about_disclaimer").startsWith(QString::fromUtf8(c.disclaimer_start)));
        EXPECT_EQ(text_of("read_only_scope_note"), QString::fromUtf8(c.scope));
        EXPECT_EQ(text_of("about_profiles_note"), QString::fromUtf8(c.profiles));
        EXPECT_EQ(contact("source_code_contact"), QString::fromUtf8(c.source_code));
        EXPECT_EQ(contact("issue_tracker_contact"), QString::fromUtf8(c.issue_tracker));
    }
}

TEST_F(AboutPageTest, CardsFollowTheWindowWidth) {
    for (const int w : {1000, 1280}) {
        resize(w, 1000);
        QQuickItem* p = show_page(9);
        ASSERT_TRUE(p);
        const double cell = w - 296;
        const double inner = w - 336;
        QQuickItem* column = at("content_column");
        EXPECT_EQ(rect_in(column, p).topLeft(), QPointF(30, 30));
        double y = 0;
        for (const char* name : {"page_header", "notice_card", "contact_card"}) {
            EXPECT_EQ(rect_in(at(name), column), QRectF(0, y, cell, at(name)->height())) << w << " " << name;
            y += at(name)->height() + 16;
        }
        EXPECT_EQ(p->property("content_height").toDouble(), 30 + y - 16 + 30) << w;

        // Notice: 20 px of padding, 12 px between texts, each as tall as its wrapped text.
        QQuickItem* notice = at("notice_card");
        double text_y = 20;
        for (const char* name : {"version_label", "about_disclaimer", "read_only_scope_note", "about_profiles_note"}) {
            QQuickItem* text = at(name);
            EXPECT_EQ(rect_in(text, notice), QRectF(20, text_y, inner, text->implicitHeight())) << w << " " << name;
            text_y += text->height() + 12;
        }
        EXPECT_EQ(notice->height(), text_y - 12 + 20) << w;
        EXPECT_EQ(at("version_label")->property("lineCount").toInt(), 1);

        // Contacts: the 18 px logo at the row's origin, the text 28 px in, on the row's height.
        QQuickItem* contacts = at("contact_card");
        double row_y = 20;
        for (const char* name : {"source_code_contact", "issue_tracker_contact"}) {
            QQuickItem* row = at(name);
            QQuickItem* text = inside(row, "contact_text");
            EXPECT_EQ(rect_in(row, contacts), QRectF(20, row_y, inner, std::max(18.0, text->implicitHeight()))) << name;
            EXPECT_EQ(rect_in(inside(row, "contact_logo"), row), QRectF(0, 0, 18, 18)) << name;
            EXPECT_EQ(rect_in(text, row), QRectF(28, 0, text->implicitWidth(), row->height())) << name;
            EXPECT_EQ(text->property("lineCount").toInt(), 1) << name;
            row_y += row->height() + 12;
        }
        EXPECT_EQ(contacts->height(), row_y - 12 + 20) << w;
    }
}

TEST_F(AboutPageTest, ThemeRecoloursTheCardsAndTextsButNotTheLogos) {
    show_page(9);
    // The logos are decoded on a thread of their own.
    ASSERT_TRUE(wait_for_images(page())) << "a logo was still loading after ten seconds";
    settle();
    // Pixels wholly covered by each logo, in each appearance.
    std::vector<int> covered;
    for (const bool dark : {true, false}) {
        set_dark(dark);
        for (const char* card : {"notice_card", "contact_card"}) {
            EXPECT_EQ(argb_of(at(card), "color"), token("panel_fill")) << card;
            QObject* border = at(card)->property("border").value<QObject*>();
            EXPECT_EQ(argb(border->property("color").value<QColor>()), token("glass_border")) << card;
            EXPECT_EQ(border->property("width").toInt(), 1);
            EXPECT_DOUBLE_EQ(at(card)->property("radius").toDouble(), 16);
        }
        EXPECT_EQ(argb_of(at("version_label"), "color"), token("text"));
        EXPECT_EQ(argb_of(at("about_disclaimer"), "color"), token("text"));
        EXPECT_EQ(argb_of(at("read_only_scope_note"), "color"), token("text_muted"));
        EXPECT_EQ(argb_of(at("about_profiles_note"), "color"), token("text_muted"));
        for (const char* row : {"source_code_contact", "issue_tracker_contact"}) {
            EXPECT_EQ(argb_of(inside(at(row), "contact_text"), "color"), token("contrast")) << row;
            // Every logo is drawn, in #ef7d63 whatever the appearance.
            QQuickItem* logo = inside(at(row), "contact_logo");
            EXPECT_EQ(logo->property("status").toInt(), 1) << row << ": the logo did not load";
            covered.push_back(pixels_of(logo, qRgb(0xef, 0x7d, 0x63)));
            EXPECT_GT(covered.back(), 0) << row << (dark ? " dark" : " light");
        }
    }
    ASSERT_EQ(covered.size(), 4U);
    EXPECT_EQ(covered[0], covered[2]);
    EXPECT_EQ(covered[1], covered[3]);
    EXPECT_EQ(at("version_label")->property("font").value<QFont>().family(), "Consolas");
}

TEST_F(AboutPageTest, ASmallWindowScrollsToTheContactCard) {
    fill(false);  // the longer texts
    resize(860, 560);
    show_page(9);
    const double content = page()->property("content_height").toDouble();
    ASSERT_GT(content, 560 - 72);
    EXPECT_TRUE(at("vertical_scroll_bar")->isVisible());
    EXPECT_DOUBLE_EQ(flickable()->property("contentHeight").toDouble(), content);
    resize(860, 1200);
    EXPECT_FALSE(at("vertical_scroll_bar")->isVisible());
    // The cards keep their natural heights at the top; the rest stays empty.
    EXPECT_EQ(rect_in(at("page_header"), page()).y(), 30);
    EXPECT_DOUBLE_EQ(page()->property("content_height").toDouble(), content);
}

TEST_F(AboutPageTest, OnlyTextsAndTwoImagesAreExposedAndNothingTakesFocus) {
    QAccessible::setActive(true);
    show_page(9);
    const QStringList names = static_text_names();
    EXPECT_EQ(names.size(), 3 + 4 + 2);
    EXPECT_EQ(names.first(), "VELARIN");
    EXPECT_EQ(names.last(), "Issue tracker: in the project's repository");
    for (QQuickItem* logo : all("contact_logo")) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(logo);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->role(), QAccessible::Graphic);
        EXPECT_EQ(node->text(QAccessible::Name), "");
    }
    EXPECT_EQ(all("contact_logo").size(), 2);

    // Tab finds nothing to focus on the page.
    for (int i = 0; i < 14; ++i) {
        key(Qt::Key_Tab);
        for (QQuickItem* item = window()->activeFocusItem(); item; item = item->parentItem()) {
            ASSERT_NE(item, page()) << "an item of the page took the focus";
        }
    }
}

}  // namespace
}  // namespace velarin::ui::test
