#pragma once

#include "settings/GoalSettingsModel.h"

#include <QList>
#include <QWidget>

class WeekdayChip;

// The seven working-day chips, Monday first, sharing the row's width: filled with the accent while
// the day shows, faint while it is hidden. Each chip is a Tab stop; Space or a click toggles its day.
class WeekdayChipRow : public QWidget
{
    Q_OBJECT

public:
    explicit WeekdayChipRow(QWidget *parent = nullptr);

    void setChips(const QList<GoalSettingsModel::WeekdayChip> &chips);
    QList<WeekdayChip *> chips() const { return m_chips; }

signals:
    void toggled(int weekday);

private:
    QList<WeekdayChip *> m_chips;
};
