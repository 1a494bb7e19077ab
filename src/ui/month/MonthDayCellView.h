#pragma once

#include "month/MonthDayCell.h"

#include <QRectF>
#include <QWidget>

// One day of the month grid: the day number (on an accent circle today), a time-off mark and, for
// a day of the month with logged time, its hour blocks and total in the colour of its goal status.
// Read-only: it explains itself by tooltip and accessible name.
class MonthDayCellView : public QWidget
{
    Q_OBJECT

public:
    explicit MonthDayCellView(QWidget *parent = nullptr);

    const MonthDayCell &cell() const { return m_cell; }
    // `column` 0 to 6: every column but the last draws a divider on its trailing edge.
    void setCell(const MonthDayCell &cell, int column, bool compact);
    bool isCompact() const { return m_compact; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where the overflow text is drawn, for its own tooltip; empty without one.
    QRectF overflowRect() const;
    double padding() const;

    MonthDayCell m_cell;
    int m_column = 0;
    bool m_compact = false;
};
