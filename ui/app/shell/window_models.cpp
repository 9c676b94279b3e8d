#include "window_models.hpp"

#include "velarin/ui/components/record_model.hpp"

#include <QString>
#include <QVariant>

#include <string>
#include <type_traits>
#include <vector>

namespace velarin::ui {

namespace {

QString qstring(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The card component shows its `detail` under the title and its `caption` at its foot: the
// monitoring's caption (the source or device) goes to the first, its note to the second.
rows::StatCard card_row(const StatCardData& card) {
    return {qstring(card.line_path), qstring(card.detail), qstring(card.caption), qstring(card.area_path),
            qstring(card.kind),      qstring(card.title),  qstring(card.scale_top), qstring(card.scale_bottom),
            qstring(card.value),     card.reading};
}

rows::DetailRow detail_row(const DetailRowData& row) {
    return {qstring(row.label), qstring(row.source), qstring(row.value)};
}

std::vector<rows::NavEntry> converted(const std::vector<NavEntry>& entries) {
    std::vector<rows::NavEntry> out;
    out.reserve(entries.size());
    for (const NavEntry& entry : entries) out.push_back({qstring(entry.icon), qstring(entry.label), entry.ready});
    return out;
}

std::vector<rows::PageSection> converted(const std::vector<PageSectionData>& sections) {
    std::vector<rows::PageSection> out;
    out.reserve(sections.size());
    for (const PageSectionData& section : sections) {
        rows::PageSection row{qstring(section.note), {}};
        row.rows.reserve(section.rows.size());
        for (const DetailRowData& detail : section.rows) row.rows.push_back(detail_row(detail));
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<rows::DetailRow> converted(const std::vector<DetailRowData>& details) {
    std::vector<rows::DetailRow> out;
    out.reserve(details.size());
    for (const DetailRowData& detail : details) out.push_back(detail_row(detail));
    return out;
}

std::vector<rows::StatCard> converted(const std::vector<StatCardData>& cards) {
    std::vector<rows::StatCard> out;
    out.reserve(cards.size());
    for (const StatCardData& card : cards) out.push_back(card_row(card));
    return out;
}

std::vector<rows::GaugeRow> converted(const std::vector<GaugeRowData>& gauges) {
    std::vector<rows::GaugeRow> out;
    out.reserve(gauges.size());
    for (const GaugeRowData& gauge : gauges) {
        out.push_back({qstring(gauge.name), qstring(gauge.detail), qstring(gauge.status), gauge.level});
    }
    return out;
}

std::vector<rows::CoreLoad> converted(const std::vector<CoreLoadData>& cores) {
    std::vector<rows::CoreLoad> out;
    out.reserve(cores.size());
    for (const CoreLoadData& core : cores) {
        out.push_back({qstring(core.curve), qstring(core.frequency), qstring(core.label), qstring(core.load_text),
                       core.load});
    }
    return out;
}

template <class Model>
Model& model_of(QObject& window, const QMetaProperty& property) {
    auto* model = qobject_cast<Model*>(property.read(&window).value<QObject*>());
    if (model == nullptr) qFatal("the window's model %s is missing or of another kind", property.name());
    return *model;
}

} // namespace

void write_model(QObject& window, const QMetaProperty& property, const ModelValue& value) {
    std::visit(
        [&](const auto& records) {
            using Records = std::decay_t<decltype(records)>;
            if constexpr (std::is_same_v<Records, StatCardData>) {
                property.write(&window, rows::to_map(card_row(records)));
            } else if constexpr (std::is_same_v<Records, std::vector<NavEntry>>) {
                model_of<NavEntryModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<PageSectionData>>) {
                model_of<PageSectionModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<DetailRowData>>) {
                model_of<DetailRowModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<StatCardData>>) {
                model_of<StatCardModel>(window, property).set_rows(converted(records));
            } else if constexpr (std::is_same_v<Records, std::vector<GaugeRowData>>) {
                model_of<GaugeRowModel>(window, property).set_rows(converted(records));
            } else {
                static_assert(std::is_same_v<Records, std::vector<CoreLoadData>>);
                model_of<CoreLoadModel>(window, property).set_rows(converted(records));
            }
        },
        value);
}

} // namespace velarin::ui
