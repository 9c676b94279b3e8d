#include "velarin/ui/components/curve_path.hpp"

#include <QByteArray>
#include <QLineF>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace velarin::ui {

namespace {

// The width of the charts' path box (their x runs from 0 to 1000).
constexpr qreal kBoxWidth = 1000;

// The next token of `text` from `at` (spaces and commas apart), moving `at` past it.
std::string_view next_token(std::string_view text, std::size_t& at) {
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\n' || c == '\t'; };
    while (at < text.size() && separator(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !separator(text[at])) ++at;
    return text.substr(start, at - start);
}

// The finite number a whole token writes ("-12.5", "+3", "1e2"), or nothing.
std::optional<double> token_number(std::string_view token) {
    if (token.starts_with('+')) {
        token.remove_prefix(1);
        if (token.starts_with('-')) return std::nullopt;
    }
    double value = 0;
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (token.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

QPainterPath parse_curve_path(QStringView text) {
    // Read as Latin-1: a character beyond it becomes '?', which is no command and no number.
    const QByteArray bytes = text.toLatin1();
    const std::string_view path_text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QPainterPath path;
    std::size_t at = 0;
    for (;;) {
        const std::string_view command = next_token(path_text, at);
        if (command == "Z") {
            path.closeSubpath();
            continue;
        }
        if (command != "M" && command != "L") return path;
        const std::optional<double> x = token_number(next_token(path_text, at));
        const std::optional<double> y = token_number(next_token(path_text, at));
        if (!x || !y) return path;
        if (command == "M")
            path.moveTo(*x, *y);
        else
            path.lineTo(*x, *y);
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
    QTransform to_item;
    to_item.translate(origin_.x(), origin_.y());
    to_item.scale(scale_.width(), scale_.height());
    // The area without antialiasing: its top edge lies under the line, which covers it, and its
    // faint gradient shows no stair on its straight sides. Antialiased it costs four times more.
    if (!area_.isEmpty() && (fill_top_.alpha() > 0 || fill_bottom_.alpha() > 0)) {
        QLinearGradient gradient(0, origin_.y(), 0, origin_.y() + fill_span_);
        gradient.setColorAt(0, fill_top_);
        gradient.setColorAt(1, fill_bottom_);
        QPainterPath area = to_item.map(area_);
        area.setFillRule(Qt::OddEvenFill);
        painter->fillPath(area, gradient);
    }
    // The line as its separate segments, square-capped so that each covers the joint with the
    // next: the raster engine draws such lines directly, several times faster than it strokes
    // the whole path through an outline, and the two cannot be told apart at this width.
    if (!line_.isEmpty() && stroke_color_.alpha() > 0 && stroke_width_ > 0) {
        QList<QLineF> segments;
        segments.reserve(line_.elementCount());
        QPointF from;
        for (int i = 0; i < line_.elementCount(); ++i) {
            const QPainterPath::Element element = line_.elementAt(i);
            const QPointF to = to_item.map(QPointF(element.x, element.y));
            if (element.isLineTo()) segments.append(QLineF(from, to));
            from = to;
        }
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(stroke_color_, stroke_width_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLines(segments.constData(), static_cast<int>(segments.size()));
    }
}

}  // namespace velarin::ui
