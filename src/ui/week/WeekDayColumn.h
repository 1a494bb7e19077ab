#pragma once

#include "PointerDrag.h"
#include "ui/theme/FocusRingBackdrop.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class WeekGridContext;
class WeekDayColumnRing;
class WeekPlaceholderView;
class WeekTimelineBlockView;
struct WeekDay;

// One day column of the timeline: the today tint, hour lines and current-time line, and the empty
// time behind the blocks. A press there starts a creation drag at once (its first 4 points count
// as the press); hovering shows the slot a press would reserve, and after a one-second rest the
// help tooltip. Return or Space reserves the first free slot. Holds the day's blocks and
// placeholders, kept by their ids across rebuilds.
class WeekDayColumn : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    // Today's faint accent tint.
    QColor focusRingBackdrop() const override;
    WeekDayColumn(WeekGridContext &grid, QWidget *parent);

    void setDay(const WeekDay &day);
    const QDateTime &day() const { return m_day; }
    // Places the blocks and placeholders for the current scale and width.
    void layoutBlocks();
    QList<WeekTimelineBlockView *> blocks() const { return m_blocks.values(); }
    QList<WeekPlaceholderView *> placeholders() const { return m_placeholders.values(); }
    // The help tooltip's text while it may show.
    QString creationHelp() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool helpEnabled() const;
    // Stops the wait for the help and takes a shown one away (a press, a menu opening).
    void hideCreationHelp();

    WeekGridContext &m_grid;
    QDateTime m_day;
    bool m_isToday = false;
    WeekDayColumnRing *m_ring;
    QHash<QString, WeekTimelineBlockView *> m_blocks;
    QHash<QUuid, WeekPlaceholderView *> m_placeholders;
    PointerDrag m_drag{0};
    QTimer m_helpTimer;
    bool m_helpReady = false;
};
