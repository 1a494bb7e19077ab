#pragma once

#include "PointerDrag.h"
#include "ui/theme/AdjustableAccessibility.h"
#include "week/WeekContentModel.h"

#include <QWidget>
#include <functional>

// The strip at the bottom of a movable entry or a placeholder: a click or Return/Space edits, Up
// and Down (and the accessibility adjust) move the end by 15 minutes, a drag from 1 point on
// moves the end. The capsule brightens under the pointer; the cursor is the vertical resize one.
// For assistive technologies a slider whose value is the end as the clock reads it (10.15 for
// 10:15), which its description words. Up makes it earlier, the reverse of a plain slider: the
// timeline runs down the screen and Up moves the grip up it, as a vertical scale with its start
// on top does.
class WeekTimelineResizeGrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripHeight = 8;
    static constexpr int stripWidth = 40;

    struct Actions {
        std::function<void()> edit;
        std::function<void(double minutes)> adjust;
        // The pointer's global position and the drag's vertical translation in points.
        std::function<void(const QPointF &global, double dy)> dragChanged;
        std::function<void(const QPointF &global, double dy)> dragEnded;
        // Escape while dragging.
        std::function<void()> cancel;
    };

    WeekTimelineResizeGrip(Actions actions, QWidget *parent);

    bool isHovering() const { return m_hovering; }
    // The end as its owner lays it out: a new one is told to screen readers while the grip has the
    // focus.
    void setEnd(const WeekContentModel::AdjustableEnd &end);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Actions m_actions;
    PointerDrag m_drag{1};
    bool m_hovering = false;
    AdjustableValue m_end;
};
