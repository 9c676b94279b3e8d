// The main window's list models: replacing the rows keeps the rows that stay, reports exactly
// what changed, and QML reads rows through roles, `records` and `count`.
#include "quick_harness.hpp"

#include "velarin/ui/components/record_model.hpp"

#include <QPointer>
#include <QSignalSpy>

namespace velarin::ui::test {
namespace {

// Adds nothing to QuickTest; the fixture gives these tests their own suite name while keeping the
// Qt Quick setup that the last test needs for its harness.
class RecordModelTest : public QuickTest {};

// Label and source are the same in every row, so two lists can differ only in value and in length.
// The check below for a single changed role depends on that.
std::vector<rows::DetailRow> detail_rows(std::initializer_list<const char*> values) {
    std::vector<rows::DetailRow> result;
    for (const char* value : values) {
        result.push_back({QStringLiteral("Label"), QString::fromUtf8(value), QStringLiteral("WMI")});
    }
    return result;
}

// The steps build on one another: each set_rows call is compared with the rows left by the call
// before, and a spy keeps counting across steps unless it is cleared.
TEST_F(RecordModelTest, ReplacingRowsReportsOnlyWhatChanged) {
    DetailRowModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy records(&model, &RecordModel::records_changed);
    QSignalSpy counts(&model, &RecordModel::count_changed);

    model.set_rows(detail_rows({"a", "b", "c"}));
    // The first fill arrives as one insertion. In rowsInserted argument 0 is the parent, 1 the
    // first row and 2 the last, so three rows give 0 and 2.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    EXPECT_EQ(counts.size(), 1);

    // Same rows again: nothing to report.
    records.clear();
    model.set_rows(detail_rows({"a", "b", "c"}));
    // This spy has not been cleared since it was made, so it also shows that the first fill was
    // reported as an insertion without any dataChanged.
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(records.isEmpty());

    // Rows 1 and 3 change, row 2 stays: two separate runs; one more row is appended.
    model.set_rows(detail_rows({"x", "b", "y", "d"}));
    // Going from a, b, c to x, b, y, d compares by position: rows 0 and 2 differ, row 1 is equal.
    // Runs must not be joined across the equal row, so one report of 0 to 2 would fail here.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex().row(), 2);
    // Only the value changed: a view need update that field alone.
    const int value_role = model.roleNames().key("value");
    // The role number is looked up by name because the model assigns it. The list must match
    // exactly: an empty list would tell a view that every role may have changed.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{value_role});
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 3);
    // One replacement gives one records_changed, although it caused two dataChanged reports and an
    // insertion.
    EXPECT_EQ(records.size(), 1);

    // Shrinking removes the tail only.
    changed.clear();
    model.set_rows(detail_rows({"x"}));
    // From x, b, y, d down to x, rows 1 to 3 go in a single removal, and row 0 is not reported
    // because its value is equal.
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 3);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.at(0).value, "x");

    model.set_rows({});
    EXPECT_EQ(model.count(), 0);
    // Covers the whole test, including the step to an empty list. A reset would make attached
    // views rebuild all their delegates.
    EXPECT_TRUE(resets.isEmpty());
}

TEST_F(RecordModelTest, EveryModelExposesItsFieldsInRecordOrder) {
    struct Case {
        RecordModel* model;
        QStringList fields;
    };
    NavEntryModel nav;
    DetailRowModel details;
    PageSectionModel sections;
    GaugeRowModel gauges;
    StatCardModel cards;
    CoreLoadModel cores;
    const Case cases[] = {
        {&nav, {"icon", "label", "ready"}},
        {&details, {"label", "value", "source"}},
        {&sections, {"rows", "note"}},
        {&gauges, {"name", "status", "detail", "level"}},
        {&cards,
         {"line_path", "subtitle", "footnote", "full_footnote", "area_path", "kind", "title", "scale_top",
          "scale_bottom", "value", "reading"}},
        {&cores, {"curve", "frequency", "label", "load_text", "load"}},
    };
    // The field order is compared exactly, while the role check only asks that each field is among
    // the roles, whatever their order or numbers.
    for (const Case& c : cases) {
        QStringList fields;
        for (const QByteArray& f : c.model->fields()) {
            fields.append(QString::fromLatin1(f));
        }
        EXPECT_EQ(fields, c.fields);
        const QHash<int, QByteArray> roles = c.model->roleNames();
        for (const QByteArray& f : c.model->fields()) {
            EXPECT_TRUE(roles.values().contains(f)) << f.constData();
        }
    }

    // The record is filled by position, so these values must follow the field order listed for
    // cards above: the sixth is kind and the last is reading.
    cards.set_rows({{"M 0 0", "subtitle", "footnote", "", "M 0 0", "cpu", "CPU", "100 %", "0 %", "12 %", 12.5F}});
    const QVariantMap card = cards.get(0);
    EXPECT_EQ(card.value("kind").toString(), "cpu");
    EXPECT_FLOAT_EQ(card.value("reading").toFloat(), 12.5F);
    EXPECT_EQ(card, rows::to_map(cards.at(0)));
    // With one row, index 1 is just past the end; both it and -1 give an empty map.
    EXPECT_TRUE(cards.get(1).isEmpty());
    EXPECT_TRUE(cards.get(-1).isEmpty());
}

TEST_F(RecordModelTest, SectionsKeepTheirRowsModelWhileTheyStay) {
    PageSectionModel sections;
    sections.set_rows({{detail_rows({"a"}), "note 0"}, {detail_rows({"b", "c"}), "note 1"}});
    // A QPointer turns null when the model is destroyed, which lets the end of this test check the
    // deletion without touching a dangling pointer.
    const QPointer<DetailRowModel> second = sections.rows_of(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->count(), 2);

    QSignalSpy section_changes(&sections, &QAbstractItemModel::dataChanged);
    sections.set_rows({{detail_rows({"a"}), "note 0"}, {detail_rows({"z"}), "note 1"}});
    EXPECT_EQ(sections.rows_of(1), second.data()) << "a section that stays keeps its rows model";
    EXPECT_EQ(second->count(), 1);
    EXPECT_EQ(second->at(0).value, "z");
    // The note is equal and the rows model is the same object, so the outer model has nothing to
    // report; the change from b, c to z shows only in the inner model.
    EXPECT_TRUE(section_changes.isEmpty()) << "only the rows changed, inside their own model";

    sections.set_rows({{detail_rows({"a"}), "note 0"}});
    // No event loop runs here, so deletions queued with deleteLater have to be delivered by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(sections.note(0), "note 0");
}

TEST_F(RecordModelTest, QmlReadsRowsThroughRolesRecordsAndCount) {
    // The model starts empty, so the QML guards each records index with count; without that the
    // first evaluation would read a record that does not exist.
    QuickHarness h;
    QQuickItem* root = h.load(
        QStringLiteral("Column {\n"
                       "  property PageSectionModel sections: PageSectionModel {}\n"
                       "  readonly property int section_count: sections.count\n"
                       "  readonly property string second_note: section_count > 1 ? sections.records[1].note : ''\n"
                       "  Repeater {\n"
                       "    model: sections.count > 0 ? sections.records[0].rows : null\n"
                       "    Text { objectName: 'row'; required property string value; text: value }\n"
                       "  }\n"
                       "}"));
    ASSERT_TRUE(root);
    auto* sections = root->property("sections").value<PageSectionModel*>();
    ASSERT_TRUE(sections);
    sections->set_rows({{detail_rows({"a", "b"}), "first"}, {{}, "second"}});
    h.settle();
    EXPECT_EQ(root->property("section_count").toInt(), 2);
    EXPECT_EQ(root->property("second_note").toString(), "second");
    QList<QQuickItem*> rows = h.find_all(QStringLiteral("row"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1)->property("text").toString(), "b");

    const QPointer<QQuickItem> kept = rows.at(0);
    // Section 0 keeps row a, changes b to B and gains c. The number of sections stays 2, so
    // second_note can only refresh through the change of records, not through count.
    sections->set_rows({{detail_rows({"a", "B", "c"}), "first"}, {{}, "later"}});
    h.settle();
    rows = h.find_all(QStringLiteral("row"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), kept.data()) << "the unchanged row keeps its delegate";
    EXPECT_EQ(rows.at(1)->property("text").toString(), "B");
    EXPECT_EQ(root->property("second_note").toString(), "later");
}

}  // namespace
}  // namespace velarin::ui::test
