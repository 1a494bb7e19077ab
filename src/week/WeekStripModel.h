#pragma once

#include "WeekStripColors.h"
#include "WeekStripDay.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>

class AppModel;

// The week strip above the day view without its widget: the selected week's visible days with
// their totals and deficit marks, worked out from the model's cached week on every call (never
// from the store), and the two actions that move the selection. `changed` follows everything the
// strip shows. Main thread only.
class WeekStripModel : public QObject
{
    Q_OBJECT

public:
    // The week buttons are never shorter than this; they follow the tallest day button.
    static constexpr double minimumCellHeight = 58;

    explicit WeekStripModel(AppModel &app, QObject *parent = nullptr);

    QList<WeekStripDay> days() const;
    // Drawn on the accent: the profile's accent header and the strip's own setting are both on.
    bool usesAccentStrip() const;
    WeekStripColors colorsOf(const WeekStripDay &day) const;

    void selectDay(const QDateTime &day);
    // One week back (negative) or forward, to the same weekday, hidden or not.
    void stepWeek(int direction);

    // The day to give keyboard focus when the main window has shown: the visible day nearest to
    // today, the earlier one on a tie. Only the first call answers; none without visible days.
    std::optional<QDateTime> initialFocusDay();
    bool hasSetInitialFocus() const { return m_hasSetInitialFocus; }

signals:
    void changed();

private:
    AppModel &m_app;
    bool m_hasSetInitialFocus = false;
};
