#include "velarin/ui/components/weighted_row.hpp"

#include "velarin/ui/components/row_solver.hpp"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace velarin::ui {

namespace {

// The value of a numeric property of `item`, or `fallback` when it has none.
double number_of(const QQuickItem* item, const char* name, double fallback) {
    const QVariant value = item->property(name);
    bool ok = false;
    const double number = value.toDouble(&ok);
    return value.isValid() && ok && std::isfinite(number) ? number : fallback;
}

RowCell cell_of(const QQuickItem* item) {
    const double natural = item->implicitWidth();
    return {number_of(item, "minimum_width", natural), natural, number_of(item, "stretch", 1.0)};
}

}  // namespace

WeightedRow::WeightedRow(QQuickItem* parent) : QQuickItem(parent) {}

void WeightedRow::set_spacing(qreal spacing) {
    if (spacing == spacing_) {
        return;
    }
    spacing_ = spacing;
    emit spacing_changed();
    cells_changed();
}

void WeightedRow::set_fill(bool fill) {
    if (fill == fill_) {
        return;
    }
    fill_ = fill;
    emit fill_changed();
    polish();
}

QList<QQuickItem*> WeightedRow::cells() const {
    QList<QQuickItem*> out;
    for (QQuickItem* child : childItems()) {
        if (!child->inherits("QQuickRepeater")) {
            out.append(child);
        }
    }
    return out;
}

void WeightedRow::watch(QQuickItem* child) {
    if (child->inherits("QQuickRepeater")) {
        return;
    }
    Watched entry{child, {}};
    entry.connections.push_back(connect(child, &QQuickItem::implicitWidthChanged, this, &WeightedRow::cells_changed));
    entry.connections.push_back(connect(child, &QQuickItem::implicitHeightChanged, this, &WeightedRow::cells_changed));
    const QMetaMethod on_change = metaObject()->method(metaObject()->indexOfSlot("cells_changed()"));
    for (const char* name : {"minimum_width", "stretch"}) {
        const int index = child->metaObject()->indexOfProperty(name);
        if (index >= 0 && child->metaObject()->property(index).hasNotifySignal()) {
            entry.connections.push_back(
                connect(child, child->metaObject()->property(index).notifySignal(), this, on_change));
        }
    }
    watched_.push_back(std::move(entry));
}

void WeightedRow::unwatch(QQuickItem* child) {
    const auto found =
        std::find_if(watched_.begin(), watched_.end(), [&](const Watched& w) { return w.item == child; });
    if (found == watched_.end()) {
        return;
    }
    for (const QMetaObject::Connection& connection : found->connections) {
        disconnect(connection);
    }
    watched_.erase(found);
}

void WeightedRow::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        watch(data.item);
        cells_changed();
    } else if (change == ItemChildRemovedChange) {
        unwatch(data.item);
        cells_changed();
    }
    QQuickItem::itemChange(change, data);
}

void WeightedRow::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
    QQuickItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry.width() != old_geometry.width()) {
        polish();
    }
}

void WeightedRow::componentComplete() {
    QQuickItem::componentComplete();
    cells_changed();
}

void WeightedRow::cells_changed() {
    const QList<QQuickItem*> items = cells();
    const double gaps = items.isEmpty() ? 0.0 : spacing_ * static_cast<double>(items.size() - 1);
    double natural = gaps;
    double minimum = gaps;
    double tallest = 0;
    for (const QQuickItem* item : items) {
        const RowCell cell = cell_of(item);
        natural += std::max(cell.natural, cell.minimum);
        minimum += std::max(0.0, cell.minimum);
        tallest = std::max(tallest, item->implicitHeight());
    }
    setImplicitSize(natural, tallest);
    if (minimum != minimum_width_) {
        minimum_width_ = minimum;
        emit minimum_width_changed();
    }
    polish();
}

void WeightedRow::updatePolish() {
    const QList<QQuickItem*> items = cells();
    std::vector<RowCell> row;
    row.reserve(static_cast<std::size_t>(items.size()));
    for (const QQuickItem* item : items) {
        row.push_back(cell_of(item));
    }
    const std::vector<RowPlace> places = solve_row(width(), spacing_, row, fill_ ? RowFill::stretch : RowFill::start);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const RowPlace& place = places[static_cast<std::size_t>(i)];
        items[i]->setX(place.x);
        items[i]->setWidth(place.width);
    }
}

}  // namespace velarin::ui
