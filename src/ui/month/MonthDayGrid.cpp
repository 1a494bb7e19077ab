/*
 * Keeps one child widget per day and lays them out in rows of seven. setGrid() matches the number
 * of widgets to the days, then placeCells() gives each its geometry and content. A resize repeats
 * that last step, because the compact state depends on the height.
 */
#include "MonthDayGrid.h"

#include "MonthDayCellView.h"

#include <cmath>

namespace {

constexpr int columnCount = 7;

// The edge of the n-th of `count` equal parts of `length`, rounded so the parts tile exactly.
int edge(int length, int n, int count)
{
    // Neighbours share an edge, so no gap or overlap can arise: 100 pixels in 7 parts give edges
    // 0, 14, 29, 43 and so on, with widths of 14 or 15.
    return int(std::lround(double(length) * n / count));
}

} // namespace

MonthDayGrid::MonthDayGrid(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool MonthDayGrid::isCompact() const
{
    return MonthGrid::isCompact(height(), m_grid.rowCount);
}

void MonthDayGrid::setGrid(const MonthGrid &grid)
{
    m_grid = grid;
    while (m_cells.size() > grid.cells.size())
        delete m_cells.takeLast();
    while (m_cells.size() < grid.cells.size()) {
        auto *cell = new MonthDayCellView(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        m_cells.append(cell);
    }
    placeCells();
}

void MonthDayGrid::resizeEvent(QResizeEvent *)
{
    placeCells();
}

void MonthDayGrid::placeCells()
{
    // rowCount must cover all the cells, as it divides the height; without cells the loop never
    // uses it.
    const int rows = m_grid.rowCount;
    const bool compact = isCompact();
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const int row = int(i) / columnCount;
        const int column = int(i) % columnCount;
        const int left = edge(width(), column, columnCount);
        const int top = edge(height(), row, rows);
        m_cells[i]->setGeometry(left, top, edge(width(), column + 1, columnCount) - left,
                                edge(height(), row + 1, rows) - top);
        m_cells[i]->setCell(m_grid.cells[i], column, compact);
    }
}
