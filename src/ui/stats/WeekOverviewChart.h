#pragma once

#include "stats/WeekChart.h"

#include <QWidget>

// The week overview's bar chart, 200 high: an hour grid with its labels, per visible day a shaded
// band for a day off (umbrella at its foot), the bar (today in the accent, other days faded) and
// the goal tick with its "H:MM", weekday labels underneath. Painted from WeekChart; bars select
// nothing. The band's umbrella explains the day off in its tooltip.
class WeekOverviewChart : public QWidget
{
    Q_OBJECT

public:
    explicit WeekOverviewChart(QWidget *parent = nullptr);

    void setChart(const WeekChart &chart);
    const WeekChart &chart() const { return m_chart; }

    // In widget coordinates, for the painter and the tests.
    QRectF plotRect() const;
    QRectF bandRect(int index) const;
    QRectF barRect(int index) const;
    QRectF goalTickRect(int index) const;
    // The goal's "H:MM" just above its tick; empty without a goal.
    QRectF goalLabelRect(int index) const;
    // The day off's umbrella at the band's foot, lifted above the goal's label where that label
    // stands there (a goal of 0:00 on a whole day off).
    QRectF umbrellaRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    double yFor(double hours) const;
    double categoryWidth() const;

    WeekChart m_chart;
};
