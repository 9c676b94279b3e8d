#pragma once
// Sharing a row's length among its cells by weight, as the keyboard drawing and the backlight
// card's button row need it (Qt Quick layouts have no stretch weights).
//
// Every cell starts at its natural width (never below its minimum). Spare length goes to the cells
// in proportion to their weights when the row stretches (equal shares when no weight is above 0)
// and stays empty at the right end when it does not. A row too short for the natural widths takes
// the shortfall from the cells in proportion to their weights (equal shares when none of the cells
// that can still shrink has a weight above 0); a cell that reaches its minimum stops there and the
// rest is shared again among the others. When even the minimums do not fit, every cell keeps its
// minimum and the row runs past its end. No cell has a maximum.

#include <span>
#include <vector>

namespace velarin::ui {

struct RowCell {
    double minimum = 0;
    double natural = 0;
    double weight = 1;  // a negative weight counts as 0
};

struct RowPlace {
    double x = 0;
    double width = 0;
};

enum class RowFill {
    stretch,  // spare length is shared by weight, so the row ends at its length
    start,    // cells keep their natural widths, packed from the start
};

// Places the cells of a row `length` long with `spacing` between consecutive cells: the first
// cell at x 0, each next one at the previous x + width + spacing. A length that is not a number
// counts as 0.
std::vector<RowPlace> solve_row(double length, double spacing, std::span<const RowCell> cells,
                                RowFill fill = RowFill::stretch);

}  // namespace velarin::ui
