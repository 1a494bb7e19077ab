#pragma once

#include "ui/theme/ThemedButton.h"
#include "week/WeekStripColors.h"
#include "week/WeekStripDay.h"

// One day of the week strip: the weekday, the day number in a circle, and the day's total with a
// red dot when it fell short of the goal. Spoken as its label, with the selected state on the
// selected day. Its focus ring circles the day number.
class WeekStripDayButton : public ThemedButton
{
    Q_OBJECT

public:
    explicit WeekStripDayButton(QWidget *parent = nullptr);

    const WeekStripDay &day() const { return m_day; }
    void setDay(const WeekStripDay &day, const WeekStripColors &colors);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    WeekStripDay m_day;
    WeekStripColors m_colors;
};
