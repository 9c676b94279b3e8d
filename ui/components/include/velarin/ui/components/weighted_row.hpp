#pragma once
// WeightedRow: a row item that places its child items side by side with solve_row
// (row_solver.hpp), since Qt Quick's layouts have no stretch weights.
//
// Each child is one cell: its natural width is its implicitWidth, its minimum width its
// `minimum_width` property when it has one (else its natural width: it does not shrink), its
// weight its `stretch` property when it has one (else 1). The row sets every child's x and width
// and leaves y and height to the child. Its own implicitWidth is the natural widths plus the
// spacings, `minimum_width` the minimums plus the spacings, its implicitHeight the tallest
// child's. Repeaters among the children take no cell; their delegates do, in model order.

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace velarin::ui {

class WeightedRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE set_spacing NOTIFY spacing_changed)
    Q_PROPERTY(bool fill READ fill WRITE set_fill NOTIFY fill_changed)
    Q_PROPERTY(qreal minimum_width READ minimum_width NOTIFY minimum_width_changed)

public:
    explicit WeightedRow(QQuickItem* parent = nullptr);

    qreal spacing() const { return spacing_; }
    void set_spacing(qreal spacing);
    // true (the default): spare width is shared by weight and the row ends at its width;
    // false: the cells keep their natural widths, packed from the left.
    bool fill() const { return fill_; }
    void set_fill(bool fill);
    qreal minimum_width() const { return minimum_width_; }

signals:
    void spacing_changed();
    void fill_changed();
    void minimum_width_changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    struct Watched {
        QPointer<QQuickItem> item;
        std::vector<QMetaObject::Connection> connections;
    };

    QList<QQuickItem*> cells() const;
    void watch(QQuickItem* child);
    void unwatch(QQuickItem* child);

private slots:
    // Recomputes the row's own sizes and asks for a new placement.
    void cells_changed();

private:
    qreal spacing_ = 0;
    bool fill_ = true;
    qreal minimum_width_ = 0;
    std::vector<Watched> watched_;
};

}  // namespace velarin::ui
