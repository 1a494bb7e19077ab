#pragma once

#include "ui/theme/AdjustableAccessibility.h"

#include <QWidget>
#include <functional>
#include <optional>

// The 10-point strip on a boundary between day columns that sets the shared column width: a drag
// (from 1 point on), Left and Right by 16 points, a double click or Return/Space to fit the
// window again. For assistive technologies a slider whose value is the width as a percentage of
// the width that fits the window, within the range a handle may set; a new width is told to
// screen readers while the handle has the focus.
class WeekColumnResizeHandle : public QWidget
{
    Q_OBJECT

public:
    struct Actions {
        std::function<void(double width)> resize;
        std::function<void()> resizeEnded;
        std::function<void()> reset;
    };

    WeekColumnResizeHandle(int divider, Actions actions, QWidget *parent);

    // The width laid out now and the smallest a handle may set.
    void setWidths(double width, double minimumWidth);
    int divider() const { return m_divider; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(double delta);
    double fittingWidth() const;
    AdjustableValue value() const;

    int m_divider;
    Actions m_actions;
    double m_width = 0;
    double m_minimumWidth = 1;
    std::optional<double> m_initialWidth;
    std::optional<double> m_pressX;
    bool m_hovering = false;
};
