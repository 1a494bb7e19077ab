#pragma once

#include <QDateTime>
#include <QString>

// One day button of the week strip: its state and its texts.
struct WeekStripDay {
    QDateTime date; // the start of the day
    QString dayKey;
    bool isSelected = false;
    bool isToday = false;
    // Fell short of the goal (only while deficit dots are shown).
    bool isDeficit = false;
    bool isDayOff = false;
    double total = 0; // seconds tracked, a running entry up to the model's now

    QString weekdayText; // "MON"
    QString dayNumberText;
    // The total, or the day-off amount for a day off with nothing tracked.
    QString totalText;
    QString accessibilityLabel;
};
