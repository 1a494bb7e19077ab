#pragma once

#include "week/WeekDay.h"

#include <QWidget>

// A day's tracked time in the footer row: "TOTAL 1:30", read out as the day and its total.
class WeekDayTotalCell : public QWidget
{
    Q_OBJECT

public:
    explicit WeekDayTotalCell(QWidget *parent);

    void setDay(const WeekDay &day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_total;
};
