#pragma once

#include "prefs/WeeklySchedule.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class ScheduleWindowEditor;

// One row per weekday, Monday first: a switch named "nudges.weekday.<n>" (1 = Sunday … 7 =
// Saturday) with the day's full name, and while the day is on its from and to times, indented.
// Each change hands over the whole new schedule.
class WeeklyScheduleEditor : public QWidget
{
    Q_OBJECT

public:
    explicit WeeklyScheduleEditor(QWidget *parent = nullptr);

    WeeklySchedule schedule() const { return m_schedule; }
    // Shows the schedule; emits nothing.
    void setSchedule(const WeeklySchedule &schedule);
    QCheckBox *daySwitch(int weekday) const;
    ScheduleWindowEditor *dayEditor(int weekday) const;

signals:
    void scheduleEdited(const WeeklySchedule &schedule);

private:
    struct Day {
        int weekday = 0;
        QCheckBox *toggle = nullptr;
        ScheduleWindowEditor *editor = nullptr;
    };

    void edit(const WeeklySchedule &schedule);

    WeeklySchedule m_schedule;
    QList<Day> m_days;
};
