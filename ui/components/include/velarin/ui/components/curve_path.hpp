#pragma once
// CurvePath: a chart's curve, drawn by the item itself into its own picture: an area under the
// curve filled with a vertical gradient and a line stroked over it.
//
// The paths are the charts' path texts ("M x y L x y … Z", absolute coordinates, numbers apart
// by spaces), placed by `origin` (where the path's 0, 0 falls, in the item's pixels) and
// `path_scale` (pixels a path unit, horizontally and vertically apart); the stroke's width is in
// pixels whatever the scale. The area's gradient runs from `fill_top` at `origin`'s height to
// `fill_bottom` `fill_span` pixels lower. Nothing is drawn outside the item: give it a margin
// (and move `origin` by it) where a stroke on the box's edge must show whole.
//
// With an opaque `background`, the item fills its whole box with it and draws the chart's grid
// (`grid_rows`: the y of each 1 px line under `origin`, `grid_color`, as wide as the path box)
// under the curve: the scene graph then redraws nothing under it when the curve changes (the
// card's background and the window's stay as they are). The background must be the colour the
// item stands on (the card's fill over the window's), so that the item does not show.
//
// Why an item of its own: a vector shape redraws its whole path at every change, and it is a
// render node that takes the empty clip region the software scene graph hands a node scrolled
// wholly out of its clip for "no clip": it then paints over whatever lies where it would be (the
// title bar, above a scrolled page). This item draws only inside the area being repainted, and
// its picture is redrawn only when its paths or colours change.
//
// A chart moves left by one reading a second. The item keeps its drawing in one picture a little
// wider than itself (64 pixels more), which is also what the scene graph shows: its node shows
// the picture's part under the item, so the picture is the chart's only copy of its pixels. On the
// software scene graph the node paints that part straight into the window (a render node that
// holds the picture; an empty clip region paints nothing), so that no texture is made of it and
// nothing copies it when it changes; on a hardware one it is an image node whose texture is the
// picture uploaded at each change. When the new paths
// are the ones it drew moved left (every point the same height, every point the same distance
// further left, one new point joined to the newest, the area the one under the line down to the
// same bottom), it draws only the few new pixel columns on the right and shows the picture that
// much further left, on whole pixels (a moved curve may stand up to half a pixel off its exact
// place); once the new columns would pass the picture's right edge, its content moves back to its
// left edge. The columns at the box's left edge are drawn anew each time. Anything else (a new
// scale, a missing newest reading, new colours or size) draws the whole curve again. With an
// opaque background the picture has no alpha channel, so that the scene graph draws nothing
// under it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace velarin::ui {

// One command of a path text, as written: 'M' (move), 'L' (line), with its absolute point, or
// 'Z' (close).
struct CurveStep {
    char command = 'M';
    double x = 0;
    double y = 0;
};
// The commands of a path text; anything else ends the path where it stands.
std::vector<CurveStep> read_curve_steps(QStringView text);

class CurvePath : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString line_path READ line_path WRITE set_line_path NOTIFY line_path_changed)
    Q_PROPERTY(QString area_path READ area_path WRITE set_area_path NOTIFY area_path_changed)
    Q_PROPERTY(QPointF origin READ origin WRITE set_origin NOTIFY geometry_changed)
    Q_PROPERTY(QSizeF path_scale READ path_scale WRITE set_path_scale NOTIFY geometry_changed)
    Q_PROPERTY(QColor stroke_color READ stroke_color WRITE set_stroke_color NOTIFY colours_changed)
    Q_PROPERTY(qreal stroke_width READ stroke_width WRITE set_stroke_width NOTIFY colours_changed)
    Q_PROPERTY(QColor fill_top READ fill_top WRITE set_fill_top NOTIFY colours_changed)
    Q_PROPERTY(QColor fill_bottom READ fill_bottom WRITE set_fill_bottom NOTIFY colours_changed)
    Q_PROPERTY(qreal fill_span READ fill_span WRITE set_fill_span NOTIFY geometry_changed)
    Q_PROPERTY(QColor background READ background WRITE set_background NOTIFY colours_changed)
    Q_PROPERTY(QColor grid_color READ grid_color WRITE set_grid_color NOTIFY colours_changed)
    Q_PROPERTY(QList<qreal> grid_rows READ grid_rows WRITE set_grid_rows NOTIFY geometry_changed)

public:
    explicit CurvePath(QQuickItem* parent = nullptr);

    QString line_path() const { return line_text_; }
    void set_line_path(const QString& text);
    QString area_path() const { return area_text_; }
    void set_area_path(const QString& text);
    QPointF origin() const { return origin_; }
    void set_origin(QPointF origin);
    QSizeF path_scale() const { return scale_; }
    void set_path_scale(QSizeF scale);
    QColor stroke_color() const { return stroke_color_; }
    void set_stroke_color(const QColor& colour);
    qreal stroke_width() const { return stroke_width_; }
    void set_stroke_width(qreal width);
    QColor fill_top() const { return fill_top_; }
    void set_fill_top(const QColor& colour);
    QColor fill_bottom() const { return fill_bottom_; }
    void set_fill_bottom(const QColor& colour);
    qreal fill_span() const { return fill_span_; }
    void set_fill_span(qreal span);
    QColor background() const { return background_; }
    void set_background(const QColor& colour);
    QColor grid_color() const { return grid_color_; }
    void set_grid_color(const QColor& colour);
    QList<qreal> grid_rows() const { return grid_rows_; }
    void set_grid_rows(const QList<qreal>& rows);

    // How many times the item has drawn its whole curve (as opposed to the new columns alone).
    int whole_drawings() const { return whole_drawings_; }

    // For the cost bench: the time of each update of a curve's drawing, read with `clock` and
    // told to `count`. Nothing is timed until this is called (once, before any curve is drawn).
    struct DrawingCount {
        std::int64_t (*clock)();
        void (*count)(std::int64_t ns);
    };
    static void count_drawing(DrawingCount counting) { drawing_count_ = counting; }

protected:
    void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

signals:
    void line_path_changed();
    void area_path_changed();
    void geometry_changed();
    void colours_changed();

private:
    // The drawing within `columns` on `painter`, whose x is the item's minus `offset`: the
    // background and grid, `area` (one of the area path's shapes) and the line.
    void draw(QPainter* painter, qreal offset, const QRectF& columns, const QPainterPath& area) const;
    // The part of the drawn area (the one under the line) that reaches `columns`.
    QPainterPath area_over(const QRectF& columns, qreal offset) const;
    // Brings the picture to the present paths, drawing the least it can.
    void update_picture(qreal pixel_ratio);
    QSize picture_size(qreal pixel_ratio) const;
    QImage::Format picture_format() const;
    void draw_whole(qreal pixel_ratio);
    bool draw_new_columns(qreal pixel_ratio);
    // The columns at the box's left edge, from the present paths, into the picture where it shows
    // them; the part of the picture to show (in its pixels).
    void draw_left_edge(qreal pixel_ratio);
    QRectF shown_part(qreal pixel_ratio) const;
    void forget_picture() {
        picture_valid_ = false;
        update();
    }

    QString line_text_;
    QString area_text_;
    std::vector<CurveStep> line_;
    std::vector<CurveStep> area_;
    QPointF origin_;
    QSizeF scale_{1, 1};
    QColor stroke_color_{Qt::transparent};
    qreal stroke_width_ = 1;
    QColor fill_top_{Qt::transparent};
    QColor fill_bottom_{Qt::transparent};
    qreal fill_span_ = 0;
    QColor background_{Qt::transparent};
    QColor grid_color_{Qt::transparent};
    QList<qreal> grid_rows_;

    // The drawing: the item's x of a picture's x is that x plus `picture_offset_` (0 after a
    // whole drawing, less as the curve moves left); `drawn_line_` and `drawn_bottom_` are the
    // line it shows and, where its area is the one under that line, the area's bottom (none:
    // no area). It is drawn when the scene graph asks for the item's node (while the window
    // waits), never while it is not shown.
    QImage picture_;
    bool picture_valid_ = false;
    bool picture_moved_ = false;
    qreal picture_offset_ = 0;
    std::vector<CurveStep> drawn_line_;
    bool drawn_under_line_ = false;
    std::optional<double> drawn_bottom_;
    int whole_drawings_ = 0;
    static inline DrawingCount drawing_count_{};
};

}  // namespace velarin::ui
