#include "velarin/ui/components/curve_path.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace velarin::ui {

namespace {

// The width of the charts' path box (their x runs from 0 to 1000).
constexpr qreal kBoxWidth = 1000;

// The next token of `text` from `at` (spaces and commas apart), moving `at` past it.
QStringView next_token(QStringView text, qsizetype& at) {
    const auto separator = [](QChar c) { return c == u' ' || c == u',' || c == u'\n' || c == u'\t'; };
    while (at < text.size() && separator(text[at])) ++at;
    const qsizetype start = at;
    while (at < text.size() && !separator(text[at])) ++at;
    return text.mid(start, at - start);
}

}  // namespace

QPainterPath parse_curve_path(QStringView text) {
    QPainterPath path;
    qsizetype at = 0;
    for (;;) {
        const QStringView command = next_token(text, at);
        if (command == u"Z") {
            path.closeSubpath();
            continue;
        }
        if (command != u"M" && command != u"L") return path;
        bool x_ok = false;
        bool y_ok = false;
        const double x = next_token(text, at).toDouble(&x_ok);
        const double y = next_token(text, at).toDouble(&y_ok);
        if (!x_ok || !y_ok || !std::isfinite(x) || !std::isfinite(y)) return path;
        if (command == u"M")
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
}

CurvePath::CurvePath(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void CurvePath::set_line_path(const QString& text) {
    if (text == line_text_) return;
    line_text_ = text;
    line_ = parse_curve_path(text);
    emit line_path_changed();
    update();
}

void CurvePath::set_area_path(const QString& text) {
    if (text == area_text_) return;
    area_text_ = text;
    area_ = parse_curve_path(text);
    emit area_path_changed();
    update();
}

void CurvePath::set_origin(QPointF origin) {
    if (origin == origin_) return;
    origin_ = origin;
    emit geometry_changed();
    update();
}

void CurvePath::set_path_scale(QSizeF scale) {
    if (scale == scale_) return;
    scale_ = scale;
    emit geometry_changed();
    update();
}

void CurvePath::set_stroke_color(const QColor& colour) {
    if (colour == stroke_color_) return;
    stroke_color_ = colour;
    emit colours_changed();
    update();
}

void CurvePath::set_stroke_width(qreal width) {
    if (width == stroke_width_) return;
    stroke_width_ = width;
    emit colours_changed();
    update();
}

void CurvePath::set_fill_top(const QColor& colour) {
    if (colour == fill_top_) return;
    fill_top_ = colour;
    emit colours_changed();
    update();
}

void CurvePath::set_fill_bottom(const QColor& colour) {
    if (colour == fill_bottom_) return;
    fill_bottom_ = colour;
    emit colours_changed();
    update();
}

void CurvePath::set_fill_span(qreal span) {
    if (span == fill_span_) return;
    fill_span_ = span;
    emit geometry_changed();
    update();
}

void CurvePath::set_background(const QColor& colour) {
    if (colour == background_) return;
    background_ = colour;
    setOpaquePainting(colour.alpha() == 255);
    emit colours_changed();
    update();
}

void CurvePath::set_grid_color(const QColor& colour) {
    if (colour == grid_color_) return;
    grid_color_ = colour;
    emit colours_changed();
    update();
}

void CurvePath::set_grid_rows(const QList<qreal>& rows) {
    if (rows == grid_rows_) return;
    grid_rows_ = rows;
    emit geometry_changed();
    update();
}

void CurvePath::paint(QPainter* painter) {
    if (background_.alpha() == 255) {
        painter->fillRect(QRectF(0, 0, width(), height()), background_);
        if (grid_color_.alpha() > 0) {
            for (const qreal row : grid_rows_) {
                painter->fillRect(QRectF(origin_.x(), origin_.y() + row, kBoxWidth * scale_.width(), 1), grid_color_);
            }
        }
    }
    painter->setRenderHint(QPainter::Antialiasing);
    QTransform to_item;
    to_item.translate(origin_.x(), origin_.y());
    to_item.scale(scale_.width(), scale_.height());
    if (!area_.isEmpty() && (fill_top_.alpha() > 0 || fill_bottom_.alpha() > 0)) {
        QLinearGradient gradient(0, origin_.y(), 0, origin_.y() + fill_span_);
        gradient.setColorAt(0, fill_top_);
        gradient.setColorAt(1, fill_bottom_);
        QPainterPath area = to_item.map(area_);
        area.setFillRule(Qt::OddEvenFill);
        painter->fillPath(area, gradient);
    }
    if (!line_.isEmpty() && stroke_color_.alpha() > 0 && stroke_width_ > 0) {
        QPen pen(stroke_color_, stroke_width_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->strokePath(to_item.map(line_), pen);
    }
}

}  // namespace velarin::ui
