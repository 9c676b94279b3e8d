// The Settings page filled with the sample machine: its geometry, the four switches linked both
// ways to the window's booleans (click, program change, a handler putting a value back), the
// read-only mode, the appearance and overlay position choices, the hide-now button, and its texts
// in both languages.
#include "sample_window_fixture.hpp"
#include "window_binding.hpp"

#include "velarin/ui/window/window_contract.hpp"

#include <QAccessible>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextLayout>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace velarin::ui::test {
namespace {

class SettingsPageTest : public SampleWindowTest {
protected:
    void SetUp() override {
        SampleWindowTest::SetUp();
        resize(1120, 1100);  // the whole page in view
    }

    // A click on a switch's track.
    void toggle(const char* name) { click(inside(at(name), "touch_area")); }
    // A click on one half of a choice (0 left, 1 right).
    void choose(const char* choice, int half) {
        QQuickItem* row =
            std::string_view(choice) == "appearance_choice" ? at(choice) : inside(at(choice), "position_choice");
        click(inside(row, half == 0 ? "first_half" : "second_half"));
    }
    int selected(const char* choice) {
        QQuickItem* row =
            std::string_view(choice) == "appearance_choice" ? at(choice) : inside(at(choice), "position_choice");
        return row->property("selected_index").toInt();
    }
    bool checked(const char* name) { return at(name)->property("checked").toBool(); }
    bool flag(Property<MainWindowSurface, bool> property) { return main().get(property.name.data()).toBool(); }
};

TEST_F(SettingsPageTest, ColumnAndCardsFollowTheWindowWidth) {
    for (const int w : {1000, 1180}) {
        resize(w, 1100);
        QQuickItem* p = show_page(10);
        ASSERT_TRUE(p);
        const double cell = w - 296;
        const double row = w - 336;
        QQuickItem* column = at("content_column");
        EXPECT_EQ(rect_in(column, p).topLeft(), QPointF(30, 30)) << w;
        double y = 0;
        for (const char* name : {"page_header", "appearance_card", "behaviour_card", "overlay_card", "hide_now_row"}) {
            EXPECT_EQ(rect_in(at(name), column), QRectF(0, y, cell, at(name)->height())) << w << " " << name;
            y += at(name)->height() + 16;
        }
        EXPECT_EQ(p->property("content_height").toDouble(), 30 + y - 16 + 30) << w;

        // Appearance: the label takes what the 210 px choice leaves; 60 px with a one-line label.
        QQuickItem* appearance = at("appearance_card");
        EXPECT_EQ(appearance->height(), 60);
        EXPECT_EQ(rect_in(at("appearance_label"), appearance), QRectF(20, 14, cell - 40 - 16 - 210, 32)) << w;
        EXPECT_EQ(rect_in(at("appearance_choice"), appearance), QRectF(cell - 230, 14, 210, 32)) << w;

        // Behaviour: three switches and the note, 20 px of padding, 14 px apart.
        QQuickItem* behaviour = at("behaviour_card");
        double row_y = 20;
        for (const char* name :
             {"run_in_background_switch", "start_with_windows_switch", "auto_quiet_switch", "background_note"}) {
            QQuickItem* item = at(name);
            EXPECT_EQ(rect_in(item, behaviour), QRectF(20, row_y, row, item->implicitHeight())) << w << " " << name;
            row_y += item->height() + 14;
        }
        EXPECT_EQ(behaviour->height(), row_y - 14 + 20) << w;

        // Overlay: 20 px above, 14 px under, 6 px between; the choices 180 px wide, 20 px in from
        // their row's right edge, their labels 20 px in from its left edge.
        QQuickItem* overlay = at("overlay_card");
        const double switch_height = at("overlay_switch")->implicitHeight();
        EXPECT_EQ(rect_in(at("overlay_switch"), overlay), QRectF(20, 20, row, switch_height)) << w;
        QQuickItem* vertical = at("vertical_row");
        QQuickItem* horizontal = at("horizontal_row");
        EXPECT_EQ(rect_in(vertical, overlay), QRectF(20, 20 + switch_height + 6, row, 40)) << w;
        EXPECT_EQ(rect_in(horizontal, overlay), QRectF(20, 20 + switch_height + 52, row, 32)) << w;
        EXPECT_EQ(rect_in(inside(vertical, "position_label"), vertical), QRectF(20, 8, row - 236, 32)) << w;
        EXPECT_EQ(rect_in(inside(vertical, "position_choice"), vertical), QRectF(row - 200, 8, 180, 32)) << w;
        EXPECT_EQ(rect_in(inside(horizontal, "position_label"), horizontal), QRectF(20, 0, row - 236, 32)) << w;
        EXPECT_EQ(rect_in(inside(horizontal, "position_choice"), horizontal), QRectF(row - 200, 0, 180, 32)) << w;
        QQuickItem* note = at("overlay_note");
        EXPECT_EQ(rect_in(note, overlay), QRectF(20, 20 + switch_height + 90, row, note->implicitHeight())) << w;
        EXPECT_EQ(overlay->height(), 20 + switch_height + 90 + note->height() + 14) << w;

        // The button at its natural width at the row's left edge.
        QQuickItem* button = at("hide_now_button");
        EXPECT_EQ(rect_in(button, at("hide_now_row")), QRectF(0, 0, button->implicitWidth(), 36)) << w;
        EXPECT_LT(button->implicitWidth(), cell);
    }
}

TEST_F(SettingsPageTest, LongTextsWrapGrowTheirCardAndTheButtonStopsAtTheColumn) {
    resize(900, 720);
    show_page(10);
    const double behaviour = at("behaviour_card")->height();
    const double switch_height = at("auto_quiet_switch")->height();
    write(main_window::auto_quiet_label,
          QStringLiteral("Switch to Power saver on battery when charge is low (30% or less), "
                         "and back to the balanced plan once the charger is plugged in again"));
    const QString long_label = QStringLiteral(
        "Start hidden now, in the notification area, and keep every reading "
        "going in the background while the window stays closed for a while");
    write(main_window::hide_now_label, long_label);
    settle();
    EXPECT_GT(at("auto_quiet_switch")->height(), switch_height);
    EXPECT_EQ(at("behaviour_card")->height(), behaviour + at("auto_quiet_switch")->height() - switch_height);
    // The cards keep their order and widths; the column is taller than the page and scrolls.
    EXPECT_EQ(at("overlay_card")->y(), at("behaviour_card")->y() + at("behaviour_card")->height() + 16);
    EXPECT_EQ(at("overlay_card")->width(), 900 - 296);
    EXPECT_TRUE(at("vertical_scroll_bar")->isVisible());

    QQuickItem* button = at("hide_now_button");
    EXPECT_EQ(button->width(), 900 - 296);
    QQuickItem* label = inside(button, "button_label");
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_EQ(label->property("text").toString(), long_label);
}

// Which switch drives which boolean and callback; read-only mode disables the three behaviour
// switches only.
struct SwitchCase {
    const char* name;
    Property<MainWindowSurface, bool> property;
    const char* callback;
    Callback<MainWindowSurface, bool> key;
    bool behaviour;
};
const SwitchCase kSwitches[] = {
    {"run_in_background_switch", main_window::run_in_background, SIGNAL(run_in_background_changed(bool)),
     main_window::run_in_background_changed, true},
    {"start_with_windows_switch", main_window::start_with_windows, SIGNAL(start_with_windows_changed(bool)),
     main_window::start_with_windows_changed, true},
    {"auto_quiet_switch", main_window::auto_quiet, SIGNAL(auto_quiet_changed(bool)), main_window::auto_quiet_changed,
     true},
    {"overlay_switch", main_window::overlay_enabled, SIGNAL(overlay_changed(bool)), main_window::overlay_changed,
     false},
};

TEST_F(SettingsPageTest, ReadOnlyDisablesTheBehaviourSwitchesOnly) {
    for (const bool read_only : {false, true}) {
        write(main_window::read_only, read_only);
        show_page(10);
        for (const SwitchCase& c : kSwitches) {
            const bool works = !(read_only && c.behaviour);
            QSignalSpy raised(window(), c.callback);
            const bool before = flag(c.property);
            toggle(c.name);
            EXPECT_EQ(flag(c.property), works ? !before : before) << c.name << " read-only " << read_only;
            EXPECT_EQ(checked(c.name), flag(c.property)) << c.name;
            ASSERT_EQ(raised.size(), works ? 1 : 0) << c.name << " read-only " << read_only;
            if (works) {
                EXPECT_EQ(raised.at(0).at(0).toBool(), !before) << c.name;
            }
            EXPECT_DOUBLE_EQ(inside(at(c.name), "body")->opacity(), works ? 1.0 : 0.45) << c.name;
        }

        // The choices and the button work in either mode.
        QSignalSpy dark(window(), SIGNAL(dark_mode_changed(bool)));
        QSignalSpy corner(window(), SIGNAL(overlay_corner_changed(bool, bool)));
        QSignalSpy hide(window(), SIGNAL(hide_now()));
        choose("appearance_choice", 0);
        choose("vertical_row", 1);
        click(at("hide_now_button"));
        EXPECT_EQ(dark.size(), 1) << "read-only " << read_only;
        EXPECT_EQ(corner.size(), 1) << "read-only " << read_only;
        EXPECT_EQ(hide.size(), 1) << "read-only " << read_only;
    }
    // Leaving read-only mode enables the switches again on the open page.
    write(main_window::read_only, false);
    settle();
    EXPECT_DOUBLE_EQ(inside(at("auto_quiet_switch"), "body")->opacity(), 1.0);
}

TEST_F(SettingsPageTest, SwitchesStayLinkedToTheWindowThroughClicksAndProgramChanges) {
    show_page(10);
    for (const SwitchCase& c : kSwitches) {
        // The handler sees the value it is given and what the window holds at that moment.
        std::vector<std::pair<bool, bool>> calls;
        install_callback(*window(), c.key,
                         std::function<void(bool)>([&](bool on) { calls.emplace_back(on, flag(c.property)); }));
        QSignalSpy raised(window(), c.callback);

        // A click writes the boolean, then raises the callback with it.
        toggle(c.name);
        ASSERT_EQ(calls.size(), 1U) << c.name;
        EXPECT_EQ(calls[0], std::make_pair(true, true)) << c.name;
        EXPECT_TRUE(checked(c.name));

        // The program's changes move the switch and raise nothing, also after the click.
        for (const bool value : {false, true, false}) {
            write(c.property, value);
            clock().advance(200);  // the knob's slide
            settle();
            EXPECT_EQ(checked(c.name), value) << c.name;
            EXPECT_DOUBLE_EQ(inside(at(c.name), "knob")->x(), value ? 22 : 2) << c.name;
        }
        EXPECT_EQ(raised.size(), 1) << c.name;

        // A handler that puts the boolean back (a failed sign-in entry): the switch shows it.
        install_callback(*window(), c.key, std::function<void(bool)>([&](bool) { write(c.property, false); }));
        toggle(c.name);
        EXPECT_EQ(raised.size(), 2) << c.name;
        EXPECT_TRUE(raised.at(1).at(0).toBool()) << c.name;
        EXPECT_FALSE(flag(c.property)) << c.name;
        EXPECT_FALSE(checked(c.name)) << c.name;
        // ... and the link holds after that too.
        write(c.property, true);
        settle();
        EXPECT_TRUE(checked(c.name)) << c.name;
        install_callback(*window(), c.key, std::function<void(bool)>());
    }
}

TEST_F(SettingsPageTest, AppearanceChoiceReportsEveryClickAndShowsTheTheme) {
    show_page(10);
    QSignalSpy dark(window(), SIGNAL(dark_mode_changed(bool)));
    ASSERT_TRUE(main().globals().theme->property("dark").toBool());
    EXPECT_EQ(selected("appearance_choice"), 1);
    // Dark while dark, then Light: each click reports its option; the selection waits for the
    // handler to switch the appearance.
    choose("appearance_choice", 1);
    choose("appearance_choice", 0);
    ASSERT_EQ(dark.size(), 2);
    EXPECT_TRUE(dark.at(0).at(0).toBool());
    EXPECT_FALSE(dark.at(1).at(0).toBool());
    EXPECT_EQ(selected("appearance_choice"), 1);
    set_dark(false);
    EXPECT_EQ(selected("appearance_choice"), 0);
    choose("appearance_choice", 0);
    ASSERT_EQ(dark.size(), 3);
    EXPECT_FALSE(dark.at(2).at(0).toBool());
    const QStringList labels = {inside(at("appearance_choice"), "first_label")->property("text").toString(),
                                inside(at("appearance_choice"), "second_label")->property("text").toString()};
    EXPECT_EQ(labels, QStringList({QStringLiteral("Light"), QStringLiteral("Dark")}));
}

TEST_F(SettingsPageTest, PositionChoicesWriteTheirCornerThenReportBothCoordinates) {
    // From the top-left corner, with the overlay off: the choices work all the same.
    write(main_window::overlay_top, true);
    write(main_window::overlay_left, true);
    write(main_window::overlay_enabled, false);
    show_page(10);
    QSignalSpy corner(window(), SIGNAL(overlay_corner_changed(bool, bool)));
    struct Case {
        const char* choice;
        int half;
        bool top;
        bool left;
    };
    const Case cases[] = {
        {"horizontal_row", 1, true, false},  // Right
        {"vertical_row", 1, false, false},   // Bottom
        {"vertical_row", 1, false, false},   // Bottom again: reported again, nothing changes
        {"horizontal_row", 0, false, true},  // Left
        {"vertical_row", 0, true, true},     // Top
    };
    for (const Case& c : cases) {
        choose(c.choice, c.half);
        ASSERT_EQ(corner.size(), 1) << c.choice << " " << c.half;
        const QList<QVariant> args = corner.takeFirst();
        EXPECT_EQ(args.at(0).toBool(), c.top) << c.choice << " " << c.half;
        EXPECT_EQ(args.at(1).toBool(), c.left) << c.choice << " " << c.half;
        EXPECT_EQ(flag(main_window::overlay_top), c.top);
        EXPECT_EQ(flag(main_window::overlay_left), c.left);
        EXPECT_EQ(selected("vertical_row"), c.top ? 0 : 1);
        EXPECT_EQ(selected("horizontal_row"), c.left ? 0 : 1);
    }
    EXPECT_FALSE(flag(main_window::overlay_enabled));

    // The program moving the corner moves the choices and raises nothing.
    write(main_window::overlay_top, false);
    write(main_window::overlay_left, false);
    settle();
    EXPECT_EQ(selected("vertical_row"), 1);
    EXPECT_EQ(selected("horizontal_row"), 1);
    EXPECT_TRUE(corner.isEmpty());
}

// A keyboard user reaches every control of the page with Tab, in reading order, each choice once
// at its selected option, and changes the appearance and the overlay corner with the arrows or
// Space.
TEST_F(SettingsPageTest, TabReachesEveryChoiceAndSwitchAndKeysPickTheChoices) {
    write(main_window::overlay_top, true);
    write(main_window::overlay_left, false);
    show_page(10);
    QQuickItem* appearance = at("appearance_choice");
    QQuickItem* vertical = inside(at("vertical_row"), "position_choice");
    QQuickItem* horizontal = inside(at("horizontal_row"), "position_choice");
    // The sample is dark: the appearance choice's stop is Dark; the corner is top right.
    const QList<QQuickItem*> stops = {inside(appearance, "second_option"),
                                      inside(at("run_in_background_switch"), "focus_area"),
                                      inside(at("start_with_windows_switch"), "focus_area"),
                                      inside(at("auto_quiet_switch"), "focus_area"),
                                      inside(at("overlay_switch"), "focus_area"),
                                      inside(vertical, "first_option"),
                                      inside(horizontal, "second_option"),
                                      inside(at("hide_now_button"), "button_focus")};
    // A choice with the focus is ringed as a whole.
    const std::map<int, std::pair<const char*, QQuickItem*>> rings = {{0, {"AppearanceFocusRing", appearance}},
                                                                      {5, {"OverlayVerticalFocusRing", vertical}},
                                                                      {6, {"OverlayHorizontalFocusRing", horizontal}}};
    stops.first()->forceActiveFocus(Qt::TabFocusReason);
    settle();
    for (int i = 0; i < stops.size(); ++i) {
        if (i > 0) key(Qt::Key_Tab);
        EXPECT_EQ(window()->activeFocusItem(), stops[i]) << i;
        for (const auto& [stop, ring] : rings) {
            ASSERT_EQ(all(ring.first).size(), stop == i ? 1 : 0) << i << " " << ring.first;
            if (stop == i) {
                EXPECT_EQ(rect_in(at(ring.first), ring.second), QRectF(-2, -2, ring.second->width() + 4, 36))
                    << ring.first;
            }
        }
    }
    for (int i = stops.size() - 2; i >= 0; --i) {
        key(Qt::Key_Backtab);
        EXPECT_EQ(window()->activeFocusItem(), stops[i]) << i;
    }

    QSignalSpy dark(window(), SIGNAL(dark_mode_changed(bool)));
    key(Qt::Key_Left);
    key(Qt::Key_Space);
    key(Qt::Key_Right);
    ASSERT_EQ(dark.size(), 3);
    EXPECT_FALSE(dark.at(0).at(0).toBool());
    EXPECT_FALSE(dark.at(1).at(0).toBool());
    EXPECT_TRUE(dark.at(2).at(0).toBool());

    QSignalSpy corner(window(), SIGNAL(overlay_corner_changed(bool, bool)));
    stops[5]->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    ASSERT_EQ(corner.size(), 1);
    EXPECT_EQ(corner.at(0), (QList<QVariant>{false, false}));
    key(Qt::Key_Tab);
    EXPECT_EQ(window()->activeFocusItem(), inside(horizontal, "second_option"));
    key(Qt::Key_Left);
    ASSERT_EQ(corner.size(), 2);
    EXPECT_EQ(corner.at(1), (QList<QVariant>{false, true}));
    EXPECT_EQ(selected("horizontal_row"), 0);
}

TEST_F(SettingsPageTest, HideNowRespondsToClicksSpaceAndReturn) {
    show_page(10);
    QSignalSpy hide(window(), SIGNAL(hide_now()));
    click(at("hide_now_button"));
    EXPECT_EQ(hide.size(), 1);
    ASSERT_EQ(all("HideNowFocusRing").size(), 1);
    EXPECT_EQ(rect_in(at("HideNowFocusRing"), at("hide_now_button")),
              QRectF(-2, -2, at("hide_now_button")->width() + 4, 40));
    key(Qt::Key_Space);
    EXPECT_EQ(hide.size(), 2);
    key(Qt::Key_Return);
    EXPECT_EQ(hide.size(), 3);
    // Tab is not the button's: the focus moves on and the ring goes.
    key(Qt::Key_Tab);
    EXPECT_EQ(hide.size(), 3);
    EXPECT_TRUE(all("HideNowFocusRing").isEmpty());
}

TEST_F(SettingsPageTest, EveryVisitStartsAfreshAtTheTop) {
    resize(1000, 600);
    show_page(10);
    ASSERT_TRUE(at("vertical_scroll_bar")->isVisible());
    flickable()->setProperty("contentY", 200);
    write(main_window::page_index, 9);
    settle();
    QQuickItem* p = open_page(10);
    EXPECT_DOUBLE_EQ(p->property("reveal").toDouble(), 0);
    EXPECT_DOUBLE_EQ(p->x(), 16);
    EXPECT_DOUBLE_EQ(flickable()->property("contentY").toDouble(), 0);
    clock().advance(170);
    settle();
    EXPECT_DOUBLE_EQ(p->property("reveal").toDouble(), 1);
    EXPECT_DOUBLE_EQ(p->x(), 0);
}

// The note's lines as the window lays them out: the option's name "--background" is never split,
// whatever the width (in French at 1120 px it fell at the end of a line).
TEST_F(SettingsPageTest, TheNoteNeverSplitsTheOptionName) {
    for (const bool english : {false, true}) {
        fill(english);
        for (const int w : {1120, 1000, 860, 1400}) {
            resize(w, 900);
            show_page(10);
            QQuickItem* note = at("background_note");
            const QString shown = note->property("text").toString();
            EXPECT_EQ(QString(shown).remove(QChar(0x2060)), main().get("background_note").toString());
            QTextLayout layout(shown, note->property("font").value<QFont>());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(note->width());
            }
            layout.endLayout();
            ASSERT_EQ(layout.lineCount(), note->property("lineCount").toInt()) << w;
            const QRegularExpressionMatch found =
                QRegularExpression(QStringLiteral("-\\x{2060}?-\\x{2060}?background")).match(shown);
            ASSERT_TRUE(found.hasMatch());
            const qsizetype start = found.capturedStart();
            const qsizetype end = found.capturedEnd();
            bool whole = false;
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                whole = whole || (line.textStart() <= start && end <= line.textStart() + line.textLength());
            }
            EXPECT_TRUE(whole) << (english ? "en " : "fr ") << w;
        }
    }
}

// The three choices are groups named by the setting they choose, each holding its two options.
TEST_F(SettingsPageTest, ChoicesAreGroupsNamedByTheirRow) {
    QAccessible::setActive(true);
    show_page(10);
    QStringList groups;
    for (const char* name : {"appearance_choice", "position_choice"}) {
        for (QQuickItem* choice : all(name)) {
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(choice);
            ASSERT_TRUE(group);
            EXPECT_EQ(group->role(), QAccessible::Grouping);
            groups.append(group->text(QAccessible::Name));
            QStringList options;
            for (int i = 0; i < group->childCount(); ++i) {
                if (group->child(i)->role() == QAccessible::RadioButton)
                    options.append(group->child(i)->text(QAccessible::Name));
            }
            EXPECT_EQ(options.size(), 2) << groups.last().toStdString();
        }
    }
    EXPECT_EQ(groups,
              QStringList({QStringLiteral("Appearance"), QStringLiteral("Vertical"), QStringLiteral("Horizontal")}));
}

TEST_F(SettingsPageTest, TextsInBothLanguagesAreStaticTextNamedByWhatTheyShow) {
    QAccessible::setActive(true);
    struct Case {
        bool english;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {true,
         {"APPLICATION", "SETTINGS", "Application behaviour", "Appearance", "Light", "Dark",
          "Keep running in the background when the window is closed", "Start Velarin when I sign in",
          "Switch to Power saver on battery when charge is low (30% or less)", "Monitoring overlay on screen",
          "Vertical", "Top", "Bottom", "Horizontal", "Left", "Right", "Start hidden now"}},
        {false,
         {"APPLICATION", "PARAMÈTRES", "Comportement de l'application", "Apparence", "Clair", "Sombre",
          "Rester en arrière-plan en fermant la fenêtre", "Lancer Velarin à l'ouverture de session",
          "Passer en Économie d'énergie sur batterie quand la charge est faible (30\u00a0% ou moins)",
          "Overlay de monitoring sur l'écran", "Vertical", "Haut", "Bas", "Horizontal", "Gauche", "Droite",
          "Démarrer masqué maintenant"}},
    };
    for (const Case& c : cases) {
        fill(c.english);
        show_page(10);
        const QStringList names = static_text_names();
        for (const char* expected : c.texts) {
            EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
        }
        EXPECT_TRUE(names.contains(main().get("background_note").toString()));
        EXPECT_TRUE(names.contains(main().globals().texts->property("overlay_option_note").toString()));
        // The switches are check boxes named by their label, checked as their boolean.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(inside(at("overlay_switch"), "focus_area"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->role(), QAccessible::CheckBox);
        EXPECT_EQ(box->text(QAccessible::Name), QString::fromUtf8(c.texts[9]));
    }
}

}  // namespace
}  // namespace velarin::ui::test
