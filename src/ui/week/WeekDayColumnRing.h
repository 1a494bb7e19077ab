#pragma once

#include <QWidget>

class WeekDayColumn;

// The focus ring of a day column, drawn over the column's blocks: each block lays its translucent
// fill over whatever the column paints, so a ring the column drew would show through it faded.
// Where the ring crosses a block it stands out from the block as seen, elsewhere from the column.
// Takes no input; the column keeps it over its blocks and the size of it.
class WeekDayColumnRing : public QWidget
{
    Q_OBJECT

public:
    explicit WeekDayColumnRing(WeekDayColumn &column);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeekDayColumn &m_column;
};
