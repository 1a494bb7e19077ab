#pragma once

#include "WeekGridContext.h"
#include "ui/theme/FocusRingBackdrop.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class TimeOffSummaryRow;
class WeekColumnResizeHandle;
class WeekDayAddButton;
class WeekDayColumn;
class WeekDayHeaderButton;
class WeekDayTotalCell;
class WeekGridOverlay;

// The scrolling content of the week view: the header band with each day's title and add button,
// the timeline row of day columns after the hour axis' gutter, the day-off row when a day has
// one (each day off's time-off card, carrying the day's menu), the footer of totals, and the
// column handles over everything. Rebuilt when the days
// change, never while a drag runs (the rebuild waits for its end).
class WeekGridView : public QWidget, public WeekGridContext, public FocusRingBackdrop
{
    Q_OBJECT

public:
    // The window colour, and under the day titles and + buttons the header band's.
    QColor focusRingBackdrop() const override;
    QColor focusRingBackdropUnder(const QWidget &child) const override;

public:
    explicit WeekGridView(WeekContentModel &model, QWidget *parent = nullptr);

    // The days and their blocks again (at the next turn of the event loop while a drag runs).
    void rebuild();
    // Lays the content out in `size` with columns `columnWidth` wide.
    void setLayout(const QSize &size, double columnWidth, double minimumWidth);
    // The top of the hours and their height, in this widget.
    double timelineTop() const;
    // The tallest time-off card at the column width; 0 without a day off.
    double dayOffRowHeight() const;

    QList<WeekDayColumn *> columns() const { return m_columns; }
    // Per visible day, its time-off card; null for a day without a day off.
    QList<TimeOffSummaryRow *> timeOffCards() const { return m_timeOff; }
    QList<WeekColumnResizeHandle *> handles() const { return m_handles; }
    WeekGridOverlay *overlay() const { return m_overlay; }
    bool isDragging() const { return m_dragging; }

    WeekContentModel &model() const override { return m_model; }
    WeekGridGeometry::TimelineScale scale() const override;
    double columnWidth() const override { return m_columnWidth; }
    QPointF gridPosition(const QPointF &globalPosition) const override;
    void setDragging(bool dragging) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildNow();
    void placeChildren();
    std::optional<double> columnX(const QDateTime &day) const;

    WeekContentModel &m_model;
    QList<WeekDayHeaderButton *> m_titles;
    QList<WeekDayAddButton *> m_addButtons;
    QList<WeekDayColumn *> m_columns;
    QList<WeekDayTotalCell *> m_totals;
    QList<TimeOffSummaryRow *> m_timeOff;
    // What each card was made from: its day and texts.
    QStringList m_timeOffKeys;
    QList<WeekColumnResizeHandle *> m_handles;
    WeekGridOverlay *m_overlay;
    double m_columnWidth = 0;
    double m_minimumWidth = 1;
    bool m_dragging = false;
    bool m_rebuildPending = false;
};
