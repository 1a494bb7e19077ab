#pragma once

#include "month/MonthGrid.h"

#include <QList>
#include <QWidget>

class MonthDayCellView;

// The month's days in rows of seven, each cell an equal share of the space; every cell turns
// compact together when the rows get too low.
class MonthDayGrid : public QWidget
{
    Q_OBJECT

public:
    explicit MonthDayGrid(QWidget *parent = nullptr);

    void setGrid(const MonthGrid &grid);
    const QList<MonthDayCellView *> &cells() const { return m_cells; }
    bool isCompact() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCells();

    MonthGrid m_grid;
    QList<MonthDayCellView *> m_cells;
};
