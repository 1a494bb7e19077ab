#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class WeekGridContext;

// Over the day columns' hours: the hover preview of the slot a press would reserve (while no drag
// runs and no editor is open) and the block of a drag in progress. Takes no input.
class WeekGridOverlay : public QWidget
{
    Q_OBJECT

public:
    // `columnX` gives a visible day's column edge, none for a day without a column.
    WeekGridOverlay(WeekGridContext &grid, std::function<std::optional<double>(const QDateTime &)> columnX,
                    QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeekGridContext &m_grid;
    std::function<std::optional<double>(const QDateTime &)> m_columnX;
};
