#pragma once

#include "week/WeekDay.h"

#include <QAbstractButton>

// The title of a day column: weekday, relative day and date on the header band. Selects its day;
// a button that is selected, for assistive technologies, while that day is the selected one.
class WeekDayHeaderButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WeekDayHeaderButton(QWidget *parent);

    const WeekDay &day() const { return m_day; }
    void setDay(const WeekDay &day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeekDay m_day;
};
