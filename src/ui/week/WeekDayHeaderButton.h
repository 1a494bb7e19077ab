#pragma once

#include "week/WeekDay.h"

#include <QAbstractButton>

// The title of a day column: weekday, relative day and date on the header band. Selects its day;
// checked while that day is the selected one.
class WeekDayHeaderButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WeekDayHeaderButton(QWidget *parent);

    void setDay(const WeekDay &day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeekDay m_day;
};
