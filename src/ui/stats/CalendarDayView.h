#pragma once

#include "stats/CalendarDay.h"

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// The day timeline: the title, hour rows (labels in 44 px, a hairline at the top of each hour)
// and one rounded block per entry and break from the gutter on, breaks hatched, a running
// entry's badge with its pulsing stopwatch and the marker of a block cut at midnight, each
// explained in a tooltip. The stopwatch pulses only while a badge shows, the view is visible and
// reduce motion is off. Painted from CalendarDay.
class CalendarDayView : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarDayView(QWidget *parent = nullptr);

    void setDay(CalendarDay day);
    const std::optional<CalendarDay> &day() const { return m_day; }
    void setReduceMotion(bool reduce);
    bool isPulsing() const;

    // The timeline area under the title, in widget coordinates.
    QRectF areaRect() const;
    // The blocks as painted (rects relative to the area).
    QList<CalendarBlock> blocks() const;
    // The badge and marker of a block, in widget coordinates; empty when it has none.
    QRectF badgeRect(const CalendarBlock &block) const;
    QRectF markerRect(const CalendarBlock &block) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double titleHeight() const;
    CalendarDayFonts fonts() const;
    QColor secondary() const;
    QSizeF badgeSize() const;
    QSizeF markerSize() const;
    void paintBlock(QPainter &painter, const CalendarBlock &block, const QPointF &origin) const;
    void updatePulse();

    std::optional<CalendarDay> m_day;
    bool m_reduceMotion = false;
    QVariantAnimation m_pulse;
};
