#include "velarin/ui/components/curve_path.hpp"

#include <QByteArray>
#include <QLineF>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace velarin::ui {

namespace {

// The width of the charts' path box (their x runs from 0 to 1000).
constexpr qreal kBoxWidth = 1000;
// How far, in pixels, a moved point may lie from where the move puts it: the texts' numbers
// have one decimal.
constexpr qreal kMoveTolerance = 0.1;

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

std::vector<CurveStep> read_curve_steps(QStringView text) {
    // Read as Latin-1: a character beyond it becomes '?', which is no command and no number.
    const QByteArray bytes = text.toLatin1();
    const std::string_view path_text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::vector<CurveStep> steps;
    // About a dozen characters a point ("L 983.1 42.5 ").
    steps.reserve(static_cast<std::size_t>(bytes.size()) / 12 + 1);
    std::size_t at = 0;
    for (;;) {
        const std::string_view command = next_token(path_text, at);
        if (command == "Z") {
            steps.push_back({'Z', 0, 0});
            continue;
        }
        if (command != "M" && command != "L") return steps;
        const std::optional<double> x = token_number(next_token(path_text, at));
        const std::optional<double> y = token_number(next_token(path_text, at));
        if (!x || !y) return steps;
        steps.push_back({command.front(), *x, *y});
    }
}

namespace {

QPainterPath path_of(const std::vector<CurveStep>& steps) {
    QPainterPath path;
    for (const CurveStep& step : steps) {
        if (step.command == 'Z')
            path.closeSubpath();
        else if (step.command == 'M')
            path.moveTo(step.x, step.y);
        else
            path.lineTo(step.x, step.y);
    }
    return path;
}

bool same_steps(const std::vector<CurveStep>& a, const std::vector<CurveStep>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CurveStep& p, const CurveStep& q) {
        return p.command == q.command && p.x == q.x && p.y == q.y;
    });
}

// Whether `area` is the one under `line`: for each run of the line of two points or more, in
// order, a move to the run's first x at the bottom, a line through each of the run's points, a
// line down to the bottom under its last and a close, with one bottom for all runs. `bottom` is
// that bottom, or nothing when the area holds no line at all.
bool area_under_line(const std::vector<CurveStep>& line, const std::vector<CurveStep>& area,
                     std::optional<double>& bottom) {
    bottom.reset();
    if (std::none_of(area.begin(), area.end(), [](const CurveStep& s) { return s.command == 'L'; })) return true;
    std::size_t a = 0;
    const auto next_is = [&](char command, double x, double y) {
        if (a >= area.size() || area[a].command != command || (command != 'Z' && (area[a].x != x || area[a].y != y)))
            return false;
        ++a;
        return true;
    };
    for (std::size_t i = 0; i < line.size();) {
        if (line[i].command == 'Z') return false;
        std::size_t end = i + 1;
        while (end < line.size() && line[end].command == 'L') ++end;
        if (end - i >= 2) {
            if (a >= area.size() || area[a].command != 'M' || (bottom && area[a].y != *bottom)) return false;
            bottom = area[a].y;
            if (!next_is('M', line[i].x, *bottom)) return false;
            for (std::size_t k = i; k < end; ++k)
                if (!next_is('L', line[k].x, line[k].y)) return false;
            if (!next_is('L', line[end - 1].x, *bottom) || !next_is('Z', 0, 0)) return false;
        }
        i = end;
    }
    return a == area.size() && bottom.has_value();
}

// How far left, in path units, every point of `drawn` but the oldest has moved to give `now`,
// where `now` ends with one new point joined to the newest: each kept point at the same height
// and as far left as the others (within the texts' rounding, `tolerance` path units). Nothing
// when `now` is no such move.
std::optional<double> leftward_move(const std::vector<CurveStep>& drawn, const std::vector<CurveStep>& now,
                                    double tolerance) {
    if (now.size() < 2 || now.back().command != 'L' || drawn.size() + 1 < now.size()) return std::nullopt;
    const std::size_t dropped = drawn.size() + 1 - now.size();
    if (dropped > 1) return std::nullopt;
    const std::size_t kept = now.size() - 1;
    double total = 0;
    for (std::size_t j = 0; j < kept; ++j) {
        const CurveStep& was = drawn[j + dropped];
        const CurveStep& is = now[j];
        if (was.command == 'Z' || is.command != (j == 0 ? 'M' : was.command) || is.y != was.y) return std::nullopt;
        total += was.x - is.x;
    }
    const double move = total / static_cast<double>(kept);
    if (!(move > tolerance) || now.back().x < now[kept - 1].x) return std::nullopt;
    for (std::size_t j = 0; j < kept; ++j) {
        if (std::abs(drawn[j + dropped].x - now[j].x - move) > tolerance) return std::nullopt;
    }
    // A dropped point joined to the next leaves its segment left of the box, where the item
    // does not show its picture.
    if (dropped == 1 && drawn[1].command == 'L' && now.front().x > tolerance) return std::nullopt;
    return move;
}

// The part of the area under `line` down to `bottom` over the path's x from `from` to `to`: each
// run of two points or more that reaches there, from its last point at or left of `from` to its
// first at or right of `to`, closed down to the bottom. Within those x it fills the very pixels
// the whole area does, for a fraction of the work.
QPainterPath area_between(const std::vector<CurveStep>& line, double bottom, double from, double to) {
    QPainterPath area;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t end = i + 1;
        while (end < line.size() && line[end].command == 'L') ++end;
        if (end - i >= 2) {
            std::size_t first = i, last = end - 1;
            while (first + 1 < end && line[first + 1].x <= from) ++first;
            while (last > first && line[last - 1].x >= to) --last;
            if (line[last].x >= from && line[first].x <= to) {
                area.moveTo(line[first].x, bottom);
                for (std::size_t k = first; k <= last; ++k) area.lineTo(line[k].x, line[k].y);
                area.lineTo(line[last].x, bottom);
                area.closeSubpath();
            }
        }
        i = end;
    }
    area.setFillRule(Qt::OddEvenFill);
    return area;
}

}  // namespace

CurvePath::CurvePath(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void CurvePath::set_line_path(const QString& text) {
    if (text == line_text_) return;
    line_text_ = text;
    line_ = read_curve_steps(text);
    emit line_path_changed();
    update();
}

void CurvePath::set_area_path(const QString& text) {
    if (text == area_text_) return;
    area_text_ = text;
    area_ = read_curve_steps(text);
    emit area_path_changed();
    update();
}

void CurvePath::set_origin(QPointF origin) {
    if (origin == origin_) return;
    origin_ = origin;
    forget_picture();
    emit geometry_changed();
}

void CurvePath::set_path_scale(QSizeF scale) {
    if (scale == scale_) return;
    scale_ = scale;
    forget_picture();
    emit geometry_changed();
}

void CurvePath::set_stroke_color(const QColor& colour) {
    if (colour == stroke_color_) return;
    stroke_color_ = colour;
    forget_picture();
    emit colours_changed();
}

void CurvePath::set_stroke_width(qreal width) {
    if (width == stroke_width_) return;
    stroke_width_ = width;
    forget_picture();
    emit colours_changed();
}

void CurvePath::set_fill_top(const QColor& colour) {
    if (colour == fill_top_) return;
    fill_top_ = colour;
    forget_picture();
    emit colours_changed();
}

void CurvePath::set_fill_bottom(const QColor& colour) {
    if (colour == fill_bottom_) return;
    fill_bottom_ = colour;
    forget_picture();
    emit colours_changed();
}

void CurvePath::set_fill_span(qreal span) {
    if (span == fill_span_) return;
    fill_span_ = span;
    forget_picture();
    emit geometry_changed();
}

void CurvePath::set_background(const QColor& colour) {
    if (colour == background_) return;
    background_ = colour;
    forget_picture();
    emit colours_changed();
}

void CurvePath::set_grid_color(const QColor& colour) {
    if (colour == grid_color_) return;
    grid_color_ = colour;
    forget_picture();
    emit colours_changed();
}

void CurvePath::set_grid_rows(const QList<qreal>& rows) {
    if (rows == grid_rows_) return;
    grid_rows_ = rows;
    forget_picture();
    emit geometry_changed();
}

void CurvePath::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
    if (new_geometry.size() != old_geometry.size()) forget_picture();
    QQuickItem::geometryChange(new_geometry, old_geometry);
}

void CurvePath::draw(QPainter* painter, qreal offset, const QRectF& columns, const QPainterPath& area) const {
    painter->save();
    painter->setClipRect(columns);
    if (background_.alpha() == 255) {
        painter->fillRect(columns, background_);
        if (grid_color_.alpha() > 0) {
            for (const qreal row : grid_rows_) {
                painter->fillRect(QRectF(origin_.x() - offset, origin_.y() + row, kBoxWidth * scale_.width(), 1),
                                  grid_color_);
            }
        }
    } else {
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(columns, Qt::transparent);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    QTransform to_item;
    to_item.translate(origin_.x() - offset, origin_.y());
    to_item.scale(scale_.width(), scale_.height());
    // The area without antialiasing: its top edge lies under the line, which covers it, and its
    // faint gradient shows no stair on its straight sides. Antialiased it costs four times more.
    if (!area.isEmpty() && (fill_top_.alpha() > 0 || fill_bottom_.alpha() > 0)) {
        QLinearGradient gradient(0, origin_.y(), 0, origin_.y() + fill_span_);
        gradient.setColorAt(0, fill_top_);
        gradient.setColorAt(1, fill_bottom_);
        painter->fillPath(to_item.map(area), gradient);
    }
    // The line as its separate segments, square-capped so that each covers the joint with the
    // next: the raster engine draws such lines directly, several times faster than it strokes
    // the whole path through an outline, and the two cannot be told apart at this width. Only
    // the segments that reach the columns being drawn.
    if (stroke_color_.alpha() > 0 && stroke_width_ > 0) {
        const qreal reach = stroke_width_ + 2;
        QList<QLineF> segments;
        // A path that starts with a line starts it at the path's 0, 0; a close draws the way
        // back to the start, if any.
        QPointF from = to_item.map(QPointF(0, 0));
        QPointF start = from;
        for (const CurveStep& step : line_) {
            QPointF to = to_item.map(QPointF(step.x, step.y));
            if (step.command == 'Z') to = start;
            const bool drawn = step.command == 'L' || (step.command == 'Z' && to != from);
            if (drawn && std::max(from.x(), to.x()) + reach >= columns.left() &&
                std::min(from.x(), to.x()) - reach <= columns.right())
                segments.append(QLineF(from, to));
            if (step.command == 'M') start = to;
            from = to;
        }
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(stroke_color_, stroke_width_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLines(segments.constData(), static_cast<int>(segments.size()));
    }
    painter->restore();
}

QSize CurvePath::picture_size(qreal pixel_ratio) const {
    // 64 pixels wider than the item: room for the curve to move left some seconds before the
    // picture's content is moved back.
    return {qCeil(width() * pixel_ratio) + 64, qCeil(height() * pixel_ratio)};
}

QImage::Format CurvePath::picture_format() const {
    return background_.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

QPainterPath CurvePath::area_over(const QRectF& columns, qreal offset) const {
    if (!drawn_bottom_ || scale_.width() <= 0) return {};
    const double from = (columns.left() + offset - origin_.x()) / scale_.width();
    const double to = (columns.right() + offset - origin_.x()) / scale_.width();
    return area_between(line_, *drawn_bottom_, from, to);
}

void CurvePath::draw_whole(qreal pixel_ratio) {
    const QSize size = picture_size(pixel_ratio);
    if (picture_.size() != size || picture_.devicePixelRatio() != pixel_ratio ||
        picture_.format() != picture_format()) {
        picture_ = QImage(size, picture_format());
        picture_.setDevicePixelRatio(pixel_ratio);
        picture_.fill(Qt::transparent);
    }
    QPainter painter(&picture_);
    QPainterPath area = path_of(area_);
    area.setFillRule(Qt::OddEvenFill);
    draw(&painter, 0, QRectF(0, 0, width(), height()), area);
    picture_offset_ = 0;
    picture_moved_ = false;
    drawn_line_ = line_;
    picture_valid_ = true;
    ++whole_drawings_;
}

bool CurvePath::draw_new_columns(qreal pixel_ratio) {
    if (!picture_valid_ || picture_.devicePixelRatio() != pixel_ratio || picture_.size() != picture_size(pixel_ratio) ||
        picture_.format() != picture_format())
        return false;
    if (same_steps(line_, drawn_line_)) return true;
    if (scale_.width() <= 0) return false;
    const std::optional<double> move = leftward_move(drawn_line_, line_, kMoveTolerance / scale_.width());
    if (!move) return false;
    qreal offset = picture_offset_ - *move * scale_.width();
    // The picture's content moves back to its left edge when the new columns would pass its
    // right one: by whole pixels, so that it keeps its place on the pixel grid.
    const qreal picture_right = picture_.width() / pixel_ratio;
    if (width() - offset > picture_right) {
        const int by = static_cast<int>(std::floor(-offset * pixel_ratio));
        if (by <= 0 || by >= picture_.width() || width() - (offset + by / pixel_ratio) > picture_right) return false;
        const qsizetype kept = (picture_.width() - by) * qsizetype(sizeof(quint32));
        for (int y = 0; y < picture_.height(); ++y) {
            uchar* row = picture_.scanLine(y);
            std::memmove(row, row + by * qsizetype(sizeof(quint32)), static_cast<std::size_t>(kept));
        }
        picture_offset_ += by / pixel_ratio;
        offset += by / pixel_ratio;
    }
    // From a little left of the former newest point, so that the segment that ended there and
    // everything it touched is drawn again whole, beside the new one.
    const qreal former_newest = origin_.x() + drawn_line_.back().x * scale_.width() - picture_offset_;
    const qreal left = std::max(0.0, std::floor((former_newest - stroke_width_ - 2) * pixel_ratio) / pixel_ratio);
    QPainter painter(&picture_);
    const QRectF columns(left, 0, width() - offset - left, height());
    draw(&painter, offset, columns, area_over(columns, offset));
    picture_offset_ = offset;
    picture_moved_ = true;
    drawn_line_ = line_;
    return true;
}

void CurvePath::update_picture(qreal pixel_ratio) {
    std::optional<double> bottom;
    const bool area_drawn = fill_top_.alpha() > 0 || fill_bottom_.alpha() > 0;
    const bool under_line = !area_drawn || area_under_line(line_, area_, bottom);
    if (under_line && drawn_under_line_ && bottom == drawn_bottom_ && draw_new_columns(pixel_ratio)) return;
    draw_whole(pixel_ratio);
    drawn_under_line_ = under_line;
    drawn_bottom_ = bottom;
}

// Where the picture shows in the item: moved by its offset, on whole pixels.
QRectF CurvePath::shown_part(qreal pixel_ratio) const {
    const qreal shown = std::round(picture_offset_ * pixel_ratio) / pixel_ratio;
    return {-shown * pixel_ratio, 0, width() * pixel_ratio, height() * pixel_ratio};
}

// Once the picture has moved, it holds left of the box what was older than the present curve: the
// columns up to a little right of the box's left edge are drawn again from the present paths,
// where the picture shows them.
void CurvePath::draw_left_edge(qreal pixel_ratio) {
    if (!picture_moved_) return;
    const qreal edge = std::min(width(), std::ceil((origin_.x() + stroke_width_ + 2) * pixel_ratio) / pixel_ratio);
    const qreal shown = std::round(picture_offset_ * pixel_ratio) / pixel_ratio;
    QPainter painter(&picture_);
    const QRectF columns(-shown, 0, edge, height());
    draw(&painter, picture_offset_, columns, area_over(columns, picture_offset_));
}

namespace {

// The software scene graph's node of a curve: it paints the part of the curve's picture under the
// item straight into the window, where an image node would need a texture of the picture made anew
// at each change, sharing its pixels, so that the next drawing into the picture copies it whole.
// The node holds the picture between updates (the item draws into it during its update, while
// nothing paints). It paints only within the region the scene graph repaints: an empty region
// (the item scrolled wholly out of its clip) paints nothing.
class PictureNode final : public QSGRenderNode {
public:
    explicit PictureNode(QQuickWindow& window) : window_(window) {}

    QImage picture;
    QRectF box;    // the item's
    QRectF shown;  // the part of the picture under the item, in its pixels

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override {
        return picture.hasAlphaChannel() ? BoundedRectRendering : BoundedRectRendering | OpaqueRendering;
    }
    QRectF rect() const override { return box; }

    void render(const RenderState* state) override {
        const QRegion* region = state->clipRegion();
        if (region == nullptr || region->isEmpty() || picture.isNull()) return;
        auto* painter = static_cast<QPainter*>(
            window_.rendererInterface()->getResource(&window_, QSGRendererInterface::PainterResource));
        if (painter == nullptr) return;
        // The region is in the window's pixels: set before the item's transform.
        painter->setClipRegion(*region, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->drawImage(box, picture, shown);
    }

private:
    QQuickWindow& window_;
};

bool software_scene(const QQuickWindow& window) {
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

QSGNode* CurvePath::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    if (width() <= 0 || height() <= 0 || window() == nullptr) {
        delete node;
        return nullptr;
    }
    const DrawingCount counting = drawing_count_;
    const std::int64_t began = counting.clock ? counting.clock() : 0;
    const qreal pixel_ratio = window()->effectiveDevicePixelRatio();
    if (software_scene(*window())) {
        auto* painted =
            node != nullptr && node->type() == QSGNode::RenderNodeType ? static_cast<PictureNode*>(node) : nullptr;
        if (painted == nullptr) {
            delete node;
            painted = new PictureNode(*window());
        }
        // Drawn into the node's picture, which goes back to it after.
        std::swap(picture_, painted->picture);
        update_picture(pixel_ratio);
        draw_left_edge(pixel_ratio);
        std::swap(picture_, painted->picture);
        painted->box = QRectF(0, 0, width(), height());
        painted->shown = shown_part(pixel_ratio);
        painted->markDirty(QSGNode::DirtyMaterial);
        if (counting.clock) counting.count(counting.clock() - began);
        return painted;
    }
    auto* image =
        node != nullptr && node->type() == QSGNode::GeometryNodeType ? static_cast<QSGImageNode*>(node) : nullptr;
    if (image == nullptr) delete node;
    update_picture(pixel_ratio);
    draw_left_edge(pixel_ratio);
    if (image == nullptr) {
        image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Nearest);
    }
    // The new texture shares the picture's pixels (the software scene graph's) or uploads them; the
    // one it replaces goes.
    image->setTexture(window()->createTextureFromImage(picture_));
    image->setRect(QRectF(0, 0, width(), height()));
    image->setSourceRect(shown_part(pixel_ratio));
    if (counting.clock) counting.count(counting.clock() - began);
    return image;
}

}  // namespace velarin::ui
