#include "velarin/ui/components/record_model.hpp"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velarin::ui {

namespace {

constexpr int kFirstRole = Qt::UserRole + 1;

QString name_text(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The role names of `Record`: its field names, in field order.
template <class Record>
QList<QByteArray> fields_of() {
    QList<QByteArray> names;
    for (std::string_view name : Record::kFields) {
        names.append(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    }
    return names;
}

// One model row from a record: one value per field, in field order.
template <class Record>
QList<QVariant> values_of(const Record& record) {
    QList<QVariant> values;
    values.reserve(static_cast<qsizetype>(Record::kFields.size()));
    Record::visit_fields(record,
                         [&](std::string_view, const auto& field) { values.append(QVariant::fromValue(field)); });
    return values;
}

template <class Record>
std::vector<QList<QVariant>> values_of(const std::vector<Record>& records) {
    std::vector<QList<QVariant>> rows;
    rows.reserve(records.size());
    for (const Record& record : records) {
        rows.push_back(values_of(record));
    }
    return rows;
}

// The record back from a model row.
template <class Record>
Record record_of(const QList<QVariant>& values) {
    Record record;
    qsizetype i = 0;
    Record::visit_fields(record, [&](std::string_view, auto& field) {
        field = values.at(i++).template value<std::remove_cvref_t<decltype(field)>>();
    });
    return record;
}

}  // namespace

// --- RecordModel ---------------------------------------------------------------------------------

RecordModel::RecordModel(QList<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

int RecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    const int field = role - kFirstRole;
    if (!index.isValid() || index.row() < 0 || index.row() >= count() || field < 0 || field >= fields_.size()) {
        return {};
    }
    return row_values(index.row()).at(field);
}

QHash<int, QByteArray> RecordModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < fields_.size(); ++i) {
        names.insert(kFirstRole + i, fields_.at(i));
    }
    return names;
}

QVariantMap RecordModel::get(int row) const {
    QVariantMap record;
    if (row < 0 || row >= count()) {
        return record;
    }
    const Row& values = row_values(row);
    for (int i = 0; i < fields_.size(); ++i) {
        record.insert(QString::fromLatin1(fields_.at(i)), values.at(i));
    }
    return record;
}

QVariantList RecordModel::records() const {
    QVariantList list;
    list.reserve(count());
    for (int row = 0; row < count(); ++row) {
        list.append(get(row));
    }
    return list;
}

template <class Incoming>
bool RecordModel::update_in_place(int end, Incoming incoming) {
    // Each run of changed rows is reported with the fields that changed in it: a view then updates
    // those alone (the live rows change a few texts a second and keep their titles).
    bool changed = false;
    int run_start = -1;
    QList<bool> run_fields(fields_.size(), false);
    auto flush = [&](int run_end) {
        if (run_start >= 0) {
            QList<int> roles;
            for (int field = 0; field < run_fields.size(); ++field) {
                if (run_fields[field]) roles.append(kFirstRole + field);
                run_fields[field] = false;
            }
            emit dataChanged(index(run_start), index(run_end - 1), roles);
            run_start = -1;
        }
    };
    for (int row = 0; row < end; ++row) {
        Row* fresh = incoming(row);
        Row& current = rows_[static_cast<std::size_t>(row)];
        if (fresh == nullptr || current == *fresh) {
            flush(row);
            continue;
        }
        for (int field = 0; field < run_fields.size(); ++field) {
            if (field >= current.size() || field >= fresh->size() || current[field] != (*fresh)[field]) {
                run_fields[field] = true;
            }
        }
        current = std::move(*fresh);
        changed = true;
        if (run_start < 0) {
            run_start = row;
        }
    }
    flush(end);
    return changed;
}

void RecordModel::replace_rows(std::vector<Row> rows) {
    ++writes_;
    const int old_count = count();
    const int new_count = static_cast<int>(rows.size());
    const int kept = std::min(old_count, new_count);
    // Rows that stay at their index are updated in place.
    bool changed = update_in_place(kept, [&](int row) { return &rows[static_cast<std::size_t>(row)]; });

    if (new_count < old_count) {
        beginRemoveRows(QModelIndex(), new_count, old_count - 1);
        rows_.resize(static_cast<std::size_t>(new_count));
        endRemoveRows();
    } else if (new_count > old_count) {
        beginInsertRows(QModelIndex(), old_count, new_count - 1);
        for (int row = old_count; row < new_count; ++row) {
            rows_.push_back(std::move(rows[static_cast<std::size_t>(row)]));
        }
        endInsertRows();
    }
    if (new_count != old_count) {
        emit count_changed();
        changed = true;
    }
    if (changed) {
        emit records_changed();
    }
}

void RecordModel::replace_rows_at(std::vector<std::pair<int, Row>> changes) {
    ++writes_;
    std::vector<Row*> incoming(rows_.size(), nullptr);
    for (auto& [row, values] : changes) {
        if (row >= 0 && row < count()) incoming[static_cast<std::size_t>(row)] = &values;
    }
    if (update_in_place(count(), [&](int row) { return incoming[static_cast<std::size_t>(row)]; })) {
        emit records_changed();
    }
}

// --- Row records ---------------------------------------------------------------------------------

QVariantMap rows::to_map(const StatCard& card) {
    QVariantMap map;
    StatCard::visit_fields(card, [&](std::string_view name, const auto& field) {
        map.insert(name_text(name), QVariant::fromValue(field));
    });
    return map;
}

// --- Concrete models -----------------------------------------------------------------------------

NavEntryModel::NavEntryModel(QObject* parent) : RecordModel(fields_of<rows::NavEntry>(), parent) {}

void NavEntryModel::set_rows(const std::vector<rows::NavEntry>& entries) { replace_rows(values_of(entries)); }

rows::NavEntry NavEntryModel::at(int row) const { return record_of<rows::NavEntry>(row_values(row)); }

DetailRowModel::DetailRowModel(QObject* parent) : RecordModel(fields_of<rows::DetailRow>(), parent) {}

void DetailRowModel::set_rows(const std::vector<rows::DetailRow>& details) { replace_rows(values_of(details)); }

rows::DetailRow DetailRowModel::at(int row) const { return record_of<rows::DetailRow>(row_values(row)); }

PageSectionModel::PageSectionModel(QObject* parent) : RecordModel(fields_of<rows::PageSection>(), parent) {}

void PageSectionModel::set_rows(const std::vector<rows::PageSection>& sections) {
    // A section keeps its rows model while it stays at its index; the models of removed sections
    // go once the rows that point at them are gone. The rows field is held as its model.
    std::vector<DetailRowModel*> dropped;
    while (row_models_.size() > sections.size()) {
        dropped.push_back(row_models_.back());
        row_models_.pop_back();
    }
    while (row_models_.size() < sections.size()) {
        row_models_.push_back(new DetailRowModel(this));
    }
    std::vector<Row> values;
    values.reserve(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        DetailRowModel* rows_model = row_models_[i];
        rows_model->set_rows(sections[i].rows);
        Row& row = values.emplace_back();
        rows::PageSection::visit_fields(sections[i], [&](std::string_view, const auto& field) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::vector<rows::DetailRow>>) {
                row.append(QVariant::fromValue<QObject*>(rows_model));
            } else {
                row.append(QVariant::fromValue(field));
            }
        });
    }
    replace_rows(std::move(values));
    for (DetailRowModel* model : dropped) {
        model->deleteLater();
    }
}

QString PageSectionModel::note(int row) const { return row_values(row).at(fields().indexOf("note")).toString(); }

DetailRowModel* PageSectionModel::rows_of(int row) const { return row_models_.at(static_cast<std::size_t>(row)); }

GaugeRowModel::GaugeRowModel(QObject* parent) : RecordModel(fields_of<rows::GaugeRow>(), parent) {}

void GaugeRowModel::set_rows(const std::vector<rows::GaugeRow>& gauges) { replace_rows(values_of(gauges)); }

rows::GaugeRow GaugeRowModel::at(int row) const { return record_of<rows::GaugeRow>(row_values(row)); }

StatCardModel::StatCardModel(QObject* parent) : RecordModel(fields_of<rows::StatCard>(), parent) {}

void StatCardModel::set_rows(const std::vector<rows::StatCard>& cards) { replace_rows(values_of(cards)); }

rows::StatCard StatCardModel::at(int row) const { return record_of<rows::StatCard>(row_values(row)); }

CoreLoadModel::CoreLoadModel(QObject* parent) : RecordModel(fields_of<rows::CoreLoad>(), parent) {}

void CoreLoadModel::set_rows(const std::vector<rows::CoreLoad>& cores) { replace_rows(values_of(cores)); }

void CoreLoadModel::set_rows_at(const std::vector<std::pair<int, rows::CoreLoad>>& changes) {
    std::vector<std::pair<int, Row>> values;
    values.reserve(changes.size());
    for (const auto& [row, core] : changes) values.emplace_back(row, values_of(core));
    replace_rows_at(std::move(values));
}

rows::CoreLoad CoreLoadModel::at(int row) const { return record_of<rows::CoreLoad>(row_values(row)); }

}  // namespace velarin::ui
