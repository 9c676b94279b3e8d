#include "velarin/ui/components/record_model.hpp"

#include <algorithm>
#include <utility>

namespace velarin::ui {

namespace {

constexpr int kFirstRole = Qt::UserRole + 1;

QList<QByteArray> nav_fields() { return {"icon", "label", "ready"}; }
QList<QByteArray> detail_fields() { return {"label", "source", "value"}; }
QList<QByteArray> section_fields() { return {"note", "rows"}; }
QList<QByteArray> gauge_fields() { return {"name", "detail", "status", "level"}; }
QList<QByteArray> card_fields() {
    return {"line_path", "caption", "detail", "area_path", "kind", "title", "scale_top", "scale_bottom", "value",
            "reading"};
}
QList<QByteArray> core_fields() { return {"curve", "frequency", "label", "load_text", "load"}; }

QList<QVariant> card_values(const rows::StatCard& c) {
    return {c.line_path, c.caption, c.detail, c.area_path, c.kind, c.title, c.scale_top, c.scale_bottom, c.value,
            QVariant::fromValue(c.reading)};
}

} // namespace

// --- RecordModel ---------------------------------------------------------------------------------

RecordModel::RecordModel(QList<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

int RecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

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

void RecordModel::replace_rows(std::vector<Row> rows) {
    const int old_count = count();
    const int new_count = static_cast<int>(rows.size());
    const int kept = std::min(old_count, new_count);
    bool changed = false;

    // Rows that stay at their index: update in place, reporting each run of changed rows.
    int run_start = -1;
    auto flush = [&](int end) {
        if (run_start >= 0) {
            emit dataChanged(index(run_start), index(end - 1));
            run_start = -1;
        }
    };
    for (int row = 0; row < kept; ++row) {
        Row& current = rows_[static_cast<std::size_t>(row)];
        Row& incoming = rows[static_cast<std::size_t>(row)];
        if (current == incoming) {
            flush(row);
            continue;
        }
        current = std::move(incoming);
        changed = true;
        if (run_start < 0) {
            run_start = row;
        }
    }
    flush(kept);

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

// --- Row records ---------------------------------------------------------------------------------

QVariantMap rows::to_map(const StatCard& card) {
    QVariantMap map;
    const QList<QByteArray> fields = card_fields();
    const QList<QVariant> values = card_values(card);
    for (int i = 0; i < fields.size(); ++i) {
        map.insert(QString::fromLatin1(fields.at(i)), values.at(i));
    }
    return map;
}

// --- Concrete models -----------------------------------------------------------------------------

NavEntryModel::NavEntryModel(QObject* parent) : RecordModel(nav_fields(), parent) {}

void NavEntryModel::set_rows(const std::vector<rows::NavEntry>& entries) {
    std::vector<Row> values;
    values.reserve(entries.size());
    for (const rows::NavEntry& e : entries) {
        values.push_back({e.icon, e.label, e.ready});
    }
    replace_rows(std::move(values));
}

rows::NavEntry NavEntryModel::at(int row) const {
    const Row& v = row_values(row);
    return {v.at(0).toString(), v.at(1).toString(), v.at(2).toBool()};
}

DetailRowModel::DetailRowModel(QObject* parent) : RecordModel(detail_fields(), parent) {}

void DetailRowModel::set_rows(const std::vector<rows::DetailRow>& details) {
    std::vector<Row> values;
    values.reserve(details.size());
    for (const rows::DetailRow& d : details) {
        values.push_back({d.label, d.source, d.value});
    }
    replace_rows(std::move(values));
}

rows::DetailRow DetailRowModel::at(int row) const {
    const Row& v = row_values(row);
    return {v.at(0).toString(), v.at(1).toString(), v.at(2).toString()};
}

PageSectionModel::PageSectionModel(QObject* parent) : RecordModel(section_fields(), parent) {}

void PageSectionModel::set_rows(const std::vector<rows::PageSection>& sections) {
    // A section keeps its rows model while it stays at its index; the models of removed sections
    // go once the rows that point at them are gone.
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
        row_models_[i]->set_rows(sections[i].rows);
        values.push_back({sections[i].note, QVariant::fromValue<QObject*>(row_models_[i])});
    }
    replace_rows(std::move(values));
    for (DetailRowModel* model : dropped) {
        model->deleteLater();
    }
}

QString PageSectionModel::note(int row) const {
    return row_values(row).at(0).toString();
}

DetailRowModel* PageSectionModel::rows_of(int row) const {
    return row_models_.at(static_cast<std::size_t>(row));
}

GaugeRowModel::GaugeRowModel(QObject* parent) : RecordModel(gauge_fields(), parent) {}

void GaugeRowModel::set_rows(const std::vector<rows::GaugeRow>& gauges) {
    std::vector<Row> values;
    values.reserve(gauges.size());
    for (const rows::GaugeRow& g : gauges) {
        values.push_back({g.name, g.detail, g.status, g.level});
    }
    replace_rows(std::move(values));
}

rows::GaugeRow GaugeRowModel::at(int row) const {
    const Row& v = row_values(row);
    return {v.at(0).toString(), v.at(1).toString(), v.at(2).toString(), v.at(3).toInt()};
}

StatCardModel::StatCardModel(QObject* parent) : RecordModel(card_fields(), parent) {}

void StatCardModel::set_rows(const std::vector<rows::StatCard>& cards) {
    std::vector<Row> values;
    values.reserve(cards.size());
    for (const rows::StatCard& c : cards) {
        values.push_back(card_values(c));
    }
    replace_rows(std::move(values));
}

rows::StatCard StatCardModel::at(int row) const {
    const Row& v = row_values(row);
    return {v.at(0).toString(), v.at(1).toString(), v.at(2).toString(), v.at(3).toString(), v.at(4).toString(),
            v.at(5).toString(), v.at(6).toString(), v.at(7).toString(), v.at(8).toString(), v.at(9).toFloat()};
}

CoreLoadModel::CoreLoadModel(QObject* parent) : RecordModel(core_fields(), parent) {}

void CoreLoadModel::set_rows(const std::vector<rows::CoreLoad>& cores) {
    std::vector<Row> values;
    values.reserve(cores.size());
    for (const rows::CoreLoad& c : cores) {
        values.push_back({c.curve, c.frequency, c.label, c.load_text, QVariant::fromValue(c.load)});
    }
    replace_rows(std::move(values));
}

rows::CoreLoad CoreLoadModel::at(int row) const {
    const Row& v = row_values(row);
    return {v.at(0).toString(), v.at(1).toString(), v.at(2).toString(), v.at(3).toString(), v.at(4).toFloat()};
}

} // namespace velarin::ui
