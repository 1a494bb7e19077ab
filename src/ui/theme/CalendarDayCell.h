#pragma once

#include "ThemedButton.h"
#include "theme/CalendarDayMarks.h"

#include <QDateTime>

class CalendarPickerModel;

// One day of the date picker's grid, painted from the model's marks: the accent fill of the
// selection, today's dot, the keyboard cursor's border and its focus ring. Never takes the focus
// itself: the grid holds it and the cursor stands for the focused day, also for screen readers,
// which hear the date as the name and today and the selection as the description. Clicks go to
// the grid.
class CalendarDayCell : public ThemedButton
{
    Q_OBJECT

public:
    CalendarDayCell(const CalendarPickerModel &model, const QDateTime &day, QWidget *parent = nullptr);

    QDateTime day() const { return m_day; }
    CalendarDayMarks marks() const;
    QString spokenMarks() const;
    // The model changed: repaints, and tells screen readers when the day became or stopped being
    // the selected one or today.
    void refresh();

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    const CalendarPickerModel &m_model;
    QDateTime m_day;
    QString m_number;
    // The marks screen readers were last told of.
    CalendarDayMarks m_spokenMarks;
};
