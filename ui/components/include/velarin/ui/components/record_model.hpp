#pragma once
// The list models of the main window: ordered lists of row records that the shell replaces as a
// whole and the components repeat over. Every model is a QAbstractListModel whose roles are the
// record's field names, so a delegate reads `model.label`, `model.value` and so on.
//
// Beside the roles, every model offers QML:
//   count    the number of rows (notified);
//   records  every row as a map of its fields (notified on every change), so that a binding can
//            read one row: `main_window.source_rows.records[3].note`;
//   get(i)   row i as such a map, or an empty map when there is no row i.
//
// Replacing the rows keeps what does not change: rows that stay at their index are updated in
// place (only those whose record changed report it), rows beyond the new length are removed and
// new rows are appended. A repeater over the model therefore keeps its delegates for rows that
// merely change, and rebuilds exactly the rows that appear or disappear.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "velarin/ui/row_records.hpp"

namespace velarin::ui {

class RecordModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY count_changed)
    Q_PROPERTY(QVariantList records READ records NOTIFY records_changed)

public:
    int count() const { return static_cast<int>(rows_.size()); }
    QVariantList records() const;
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The field names, in record order.
    const QList<QByteArray>& fields() const { return fields_; }
    // How many times the rows were replaced or changed: a writer that remembers what it wrote can
    // tell whether anyone else wrote since.
    std::uint64_t writes() const { return writes_; }

signals:
    void count_changed();
    void records_changed();

protected:
    RecordModel(QList<QByteArray> fields, QObject* parent);

    using Row = QList<QVariant>;  // one value per field, in field order
    // Replaces every row (see the header comment for what is kept).
    void replace_rows(std::vector<Row> rows);
    // Replaces the rows at the given indexes, in place, the others staying as they are; an index
    // beyond the rows is ignored.
    void replace_rows_at(std::vector<std::pair<int, Row>> changes);
    const Row& row_values(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

private:
    // Rows 0 to end - 1 updated in place from `incoming(row)` (nullptr keeps the row), each run of
    // changed rows reported with the fields that changed in it. Whether any row changed.
    template <class Incoming>
    bool update_in_place(int end, Incoming incoming);

    QList<QByteArray> fields_;
    std::vector<Row> rows_;
    std::uint64_t writes_ = 0;
};

// Row records of the models, as the shell builds them: the records of row_records.hpp with the
// toolkit's types (QString for text, int for integers).
namespace rows {

namespace record_field {
using Text = QString;
using Flag = bool;
using Integer = int;
using Real = float;
}  // namespace record_field

VELARIN_DECLARE_ROW_RECORDS()

// A metric card as the map that a single record property (`power_card`) holds; the blank card
// (every text empty, reading 0) is the property's value until the first card is written.
QVariantMap to_map(const StatCard& card);

}  // namespace rows

// The models name their base with its namespace: the QML type description generator of Qt 6.4
// does not resolve a base class named without it, and tools would not see count and records.
class NavEntryModel : public velarin::ui::RecordModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit NavEntryModel(QObject* parent = nullptr);
    void set_rows(const std::vector<rows::NavEntry>& rows);
    rows::NavEntry at(int row) const;
};

class DetailRowModel : public velarin::ui::RecordModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DetailRowModel(QObject* parent = nullptr);
    void set_rows(const std::vector<rows::DetailRow>& rows);
    rows::DetailRow at(int row) const;
};

// The `rows` field of a section is a DetailRowModel owned by this model; a section that stays at
// its index keeps its rows model and has it updated in place.
class PageSectionModel : public velarin::ui::RecordModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PageSectionModel(QObject* parent = nullptr);
    void set_rows(const std::vector<rows::PageSection>& sections);
    QString note(int row) const;
    DetailRowModel* rows_of(int row) const;

private:
    std::vector<DetailRowModel*> row_models_;
};

class GaugeRowModel : public velarin::ui::RecordModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GaugeRowModel(QObject* parent = nullptr);
    void set_rows(const std::vector<rows::GaugeRow>& rows);
    rows::GaugeRow at(int row) const;
};

class StatCardModel : public velarin::ui::RecordModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit StatCardModel(QObject* parent = nullptr);
    void set_rows(const std::vector<rows::StatCard>& cards);
    rows::StatCard at(int row) const;
};

class CoreLoadModel : public velarin::ui::RecordModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CoreLoadModel(QObject* parent = nullptr);
    void set_rows(const std::vector<rows::CoreLoad>& rows);
    // The rows at the given indexes only (a second changes the rows in view of hundreds).
    void set_rows_at(const std::vector<std::pair<int, rows::CoreLoad>>& changes);
    rows::CoreLoad at(int row) const;
};

}  // namespace velarin::ui
