#pragma once

#include <QWidget>

class WeekContentModel;
class WeekGridView;

// The hour labels fixed over the left edge of the scrolling grid, on opaque backgrounds that hide
// the columns passing beneath: the header band's corner, the hours, the footer's corner.
class WeekTimeAxis : public QWidget
{
    Q_OBJECT

public:
    WeekTimeAxis(WeekContentModel &model, const WeekGridView &grid, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeekContentModel &m_model;
    const WeekGridView &m_grid;
};
