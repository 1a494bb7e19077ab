#pragma once

#include <QWidget>

class MonthCaption;
class MonthGoalLegend;
struct MonthGrid;

// The bar under the month grid: what a block means on the left; the goal key and the future-days
// key on the right, each shown only when it applies.
class MonthLegendBar : public QWidget
{
    Q_OBJECT

public:
    explicit MonthLegendBar(QWidget *parent = nullptr);

    void setGrid(const MonthGrid &grid);

    MonthCaption *legendText() const { return m_legendText; }
    MonthGoalLegend *goalLegend() const { return m_goalLegend; }
    MonthCaption *futureDaysKey() const { return m_futureDaysKey; }

private:
    MonthCaption *m_legendText;
    MonthGoalLegend *m_goalLegend;
    MonthCaption *m_futureDaysKey;
};
