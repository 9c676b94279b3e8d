// Sharing a row's width by weight: growth, shrinking with minimums, overflow, packed rows.
#include "velarin/ui/components/row_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velarin::ui {
namespace {

// Only widths are written down as expected values; the x positions are worked out from them in the
// loop. Length covers the cells and the gaps between them.
struct Case {
    std::string name;
    double length;
    double spacing;
    std::vector<RowCell> cells;  // minimum, natural, weight
    RowFill fill;
    std::vector<double> widths;
};

TEST(RowSolver, SharesSpareAndShortfallByWeight) {
    // In the first case two gaps take 8 of 100 and the naturals 60, leaving 32 for 4 shares: 8, 8
    // and 16 more. In the second-round case the shortfall is 24, or 8 each. Cell 0 stops at 38
    // after giving 2; the other 22 would bring cell 1 to 29, so it stops at 30 after giving 10,
    // and the last cell gives 12 and ends at 28.
    const std::vector<Case> cases = {
        {"spare shared by weight", 100, 4, {{0, 10, 1}, {0, 20, 1}, {0, 30, 2}}, RowFill::stretch, {18, 28, 46}},
        {"no spare: natural widths", 68, 4, {{0, 10, 1}, {0, 20, 1}, {0, 30, 2}}, RowFill::stretch, {10, 20, 30}},
        {"space bar takes 4.2 shares",
         100,
         0,
         {{0, 10, 1}, {0, 0, 4.2}, {0, 10, 1}},
         RowFill::stretch,
         {10 + 80 / 6.2, 80 * 4.2 / 6.2, 10 + 80 / 6.2}},
        {"no weight above 0: equal shares", 40, 0, {{0, 10, 0}, {0, 0, 0}}, RowFill::stretch, {25, 15}},
        {"a negative weight counts as 0", 40, 0, {{0, 10, -3}, {0, 0, 1}}, RowFill::stretch, {10, 30}},
        {"packed from the start", 100, 4, {{0, 10, 1}, {0, 20, 3}}, RowFill::start, {10, 20}},
        {"shortfall by weight", 60, 0, {{10, 40, 1}, {10, 40, 3}}, RowFill::stretch, {35, 25}},
        {"packed rows shrink too", 60, 0, {{10, 40, 1}, {10, 40, 3}}, RowFill::start, {35, 25}},
        {"clamped cell hands the rest on",
         80,
         0,
         {{35, 40, 2}, {0, 40, 1}, {0, 40, 1}},
         RowFill::stretch,
         {35, 22.5, 22.5}},
        {"second round clamps another cell",
         96,
         0,
         {{38, 40, 1}, {30, 40, 1}, {0, 40, 1}},
         RowFill::stretch,
         {38, 30, 28}},
        {"weightless cells shrink once weighted ones are at their minimum",
         50,
         0,
         {{0, 40, 0}, {30, 40, 1}},
         RowFill::stretch,
         {20, 30}},
        {"weightless cells keep their width while weighted ones can give",
         60,
         0,
         {{0, 40, 0}, {0, 40, 1}},
         RowFill::stretch,
         {40, 20}},
        {"minimums do not fit: row runs past its end", 50, 4, {{30, 40, 1}, {30, 40, 1}}, RowFill::stretch, {30, 30}},
        {"negative length: every cell at its minimum", -28, 4, {{6, 12, 1}, {0, 0, 4.2}}, RowFill::stretch, {6, 0}},
        {"length not a number counts as 0",
         std::numeric_limits<double>::quiet_NaN(),
         0,
         {{5, 9, 1}},
         RowFill::stretch,
         {5}},
        {"natural below minimum starts at the minimum", 20, 0, {{12, 4, 1}, {0, 0, 1}}, RowFill::start, {12, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RowPlace> places = solve_row(c.length, c.spacing, c.cells, c.fill);
        // Stops the test on a wrong count, because the loop indexes widths and cells by the same
        // i.
        ASSERT_EQ(places.size(), c.widths.size());
        // Running start of the next cell: the first sits at 0 and each later one follows the
        // previous width plus one gap.
        double x = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_NEAR(places[i].width, c.widths[i], 1e-9) << "cell " << i;
            EXPECT_NEAR(places[i].x, x, 1e-9) << "cell " << i;
            // Minimums hold even when the row overruns: two cells of 30 and a gap of 4 take 64 of
            // a length of 50.
            EXPECT_GE(places[i].width, c.cells[i].minimum) << "cell " << i;
            x += places[i].width + c.spacing;
        }
    }
}

TEST(RowSolver, StretchedRowsEndExactlyAtTheirLength) {
    // Rows of a keyboard: different counts, weights and natural widths, one length.
    const std::vector<std::vector<RowCell>> rows = {
        {{6, 16, 1.25}, {6, 6, 1}, {6, 7, 1}, {6, 7, 1}, {6, 21, 1.6}},
        {{6, 15, 1.4}, {6, 9, 1}, {4, 4, 1.2}},
        {{6, 18, 1.8}, {0, 0, 4.2}, {6, 20, 1}},
    };
    for (const double length : {836.0, 300.0, 120.0}) {
        for (const auto& row : rows) {
            // Fill is left to its default, which has to stretch for these rows to reach the end.
            // All of them grow even at 120: the widest needs 57 plus four gaps of 4, or 73.
            const std::vector<RowPlace> places = solve_row(length, 4, row);
            // No gap follows the last cell, so its right edge is the row's end.
            EXPECT_NEAR(places.back().x + places.back().width, length, 1e-9) << length;
        }
    }
}

// With no cell to take the spare 100, the result is empty, so callers must check before using
// back().
TEST(RowSolver, NoCellsNoPlaces) { EXPECT_TRUE(solve_row(100, 4, {}).empty()); }

}  // namespace
}  // namespace velarin::ui
