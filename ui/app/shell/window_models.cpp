#include "window_models.hpp"

#include "velarin/ui/components/record_model.hpp"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace velarin::ui {

namespace {

QString qstring(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Each field of a record to the toolkit's type of its kind.
QString field_value(const std::string& text) { return qstring(text); }
bool field_value(bool flag) { return flag; }
int field_value(std::int32_t number) { return number; }
float field_value(float number) { return number; }
std::vector<rows::DetailRow> field_value(const std::vector<DetailRow>& details);

// The window's row record from the program's, field by field and by name: both are declared
// from the same field list (row_records.hpp).
#define VELARIN_COPY_FIELD(kind, name, ...) row.name = field_value(record.name);
#define VELARIN_ROW_OF(Row, Record, FIELDS) \
    Row row_of(const Record& record) {      \
        Row row;                            \
        FIELDS(VELARIN_COPY_FIELD)          \
        return row;                         \
    }
VELARIN_ROW_OF(rows::NavEntry, NavEntry, VELARIN_NAV_ENTRY_FIELDS)
VELARIN_ROW_OF(rows::DetailRow, DetailRow, VELARIN_DETAIL_ROW_FIELDS)
VELARIN_ROW_OF(rows::PageSection, PageSection, VELARIN_PAGE_SECTION_FIELDS)
VELARIN_ROW_OF(rows::GaugeRow, GaugeRow, VELARIN_GAUGE_ROW_FIELDS)
VELARIN_ROW_OF(rows::StatCard, StatCard, VELARIN_STAT_CARD_FIELDS)
VELARIN_ROW_OF(rows::CoreLoad, CoreLoad, VELARIN_CORE_LOAD_FIELDS)
#undef VELARIN_ROW_OF
#undef VELARIN_COPY_FIELD

template <class Record>
auto converted(const std::vector<Record>& records) {
    std::vector<decltype(row_of(records.front()))> out;
    out.reserve(records.size());
    for (const Record& record : records) out.push_back(row_of(record));
    return out;
}

std::vector<rows::DetailRow> field_value(const std::vector<DetailRow>& details) { return converted(details); }

template <class Model>
Model& model_of(QObject& window, const QMetaProperty& property) {
    auto* model = qobject_cast<Model*>(property.read(&window).value<QObject*>());
    if (model == nullptr) qFatal("the window's model %s is missing or of another kind", property.name());
    return *model;
}

}  // namespace

void write_model(QObject& window, const QMetaProperty& property, const ModelValue& value, CoreRowMemory& core_rows) {
    std::visit(
        [&](const auto& records) {
            using Records = std::decay_t<decltype(records)>;
            if constexpr (std::is_same_v<Records, StatCard>) {
                property.write(&window, rows::to_map(row_of(records)));
            } else if constexpr (std::is_same_v<Records, std::vector<NavEntry>>) {
                model_of<NavEntryModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<PageSection>>) {
                model_of<PageSectionModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<DetailRow>>) {
                model_of<DetailRowModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<StatCard>>) {
                model_of<StatCardModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<GaugeRow>>) {
                model_of<GaugeRowModel>(window, property).set_rows(converted(records));
            } else {
                static_assert(std::is_same_v<Records, std::vector<CoreLoad>>);
                CoreLoadModel& model = model_of<CoreLoadModel>(window, property);
                if (core_rows.property != property.name()) core_rows = CoreRowMemory{property.name(), {}, {}, {}};
                if (core_rows.writes == model.writes() && core_rows.records.size() == records.size() &&
                    static_cast<std::size_t>(model.count()) == records.size()) {
                    // The model holds what was written last: only the rows that differ go to it.
                    std::vector<std::pair<int, rows::CoreLoad>> changes;
                    for (std::size_t i = 0; i < records.size(); ++i) {
                        if (records[i] == core_rows.records[i]) continue;
                        core_rows.records[i] = records[i];
                        core_rows.rows[i] = row_of(records[i]);
                        changes.emplace_back(static_cast<int>(i), core_rows.rows[i]);
                    }
                    if (!changes.empty()) model.set_rows_at(changes);
                } else {
                    std::vector<rows::CoreLoad> rows;
                    rows.reserve(records.size());
                    for (std::size_t i = 0; i < records.size(); ++i) {
                        const bool same = i < core_rows.records.size() && records[i] == core_rows.records[i];
                        rows.push_back(same ? core_rows.rows[i] : row_of(records[i]));
                    }
                    model.set_rows(rows);
                    core_rows.records = records;
                    core_rows.rows = std::move(rows);
                }
                core_rows.writes = model.writes();
            }
        },
        value);
}

}  // namespace velarin::ui
