#include "velarin/ui/components/row_solver.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velarin::ui {

namespace {

double weight_of(const RowCell& cell) { return std::isfinite(cell.weight) && cell.weight > 0 ? cell.weight : 0.0; }

// Shares `amount` among the cells marked in `takes`, by weight, or equally when none of them has
// a weight above 0. Answers each cell's share (0 for the others).
std::vector<double> shares(double amount, std::span<const RowCell> cells, const std::vector<bool>& takes) {
    double total = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (takes[i]) {
            total += weight_of(cells[i]);
            ++count;
        }
    }
    std::vector<double> out(cells.size(), 0.0);
    if (count == 0) {
        return out;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (takes[i]) {
            out[i] = total > 0 ? amount * weight_of(cells[i]) / total : amount / static_cast<double>(count);
        }
    }
    return out;
}

}  // namespace

std::vector<RowPlace> solve_row(double length, double spacing, std::span<const RowCell> cells, RowFill fill) {
    const std::size_t n = cells.size();
    if (n == 0) {
        return {};
    }
    if (!std::isfinite(length)) {
        length = 0;
    }
    std::vector<double> minimum(n);
    std::vector<double> width(n);
    double natural_sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        minimum[i] = std::max(0.0, cells[i].minimum);
        width[i] = std::max(minimum[i], cells[i].natural);
        natural_sum += width[i];
    }
    const double spare = length - spacing * static_cast<double>(n - 1) - natural_sum;

    if (spare >= 0) {
        if (fill == RowFill::stretch) {
            const std::vector<double> grow = shares(spare, cells, std::vector<bool>(n, true));
            for (std::size_t i = 0; i < n; ++i) {
                width[i] += grow[i];
            }
        }
    } else {
        // Shrink by weight; clamp every cell whose share would take it below its minimum, then
        // share what is left among the others, until the deficit is absorbed or no cell can give.
        double deficit = -spare;
        std::vector<bool> can_shrink(n);
        for (std::size_t i = 0; i < n; ++i) {
            can_shrink[i] = width[i] > minimum[i];
        }
        while (deficit > 1e-9 && std::find(can_shrink.begin(), can_shrink.end(), true) != can_shrink.end()) {
            const std::vector<double> cut = shares(deficit, cells, can_shrink);
            bool clamped = false;
            for (std::size_t i = 0; i < n; ++i) {
                if (can_shrink[i] && width[i] - cut[i] <= minimum[i]) {
                    deficit -= width[i] - minimum[i];
                    width[i] = minimum[i];
                    can_shrink[i] = false;
                    clamped = true;
                }
            }
            if (!clamped) {
                for (std::size_t i = 0; i < n; ++i) {
                    width[i] -= cut[i];
                }
                deficit = 0;
            }
        }
    }

    std::vector<RowPlace> places(n);
    double x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        places[i] = {x, width[i]};
        x += width[i] + spacing;
    }
    return places;
}

}  // namespace velarin::ui
