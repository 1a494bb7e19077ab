/*
 * Turns mouse, keyboard and accessibility input on a column divider into width requests. The
 * handle changes no width itself: it calls m_actions.resize, then resizeEnded when the gesture is
 * over, or reset, and learns the resulting width through setWidths. A drag passes through two
 * states: m_pressX is set by the press, and m_initialWidth once the pointer has moved far enough.
 * Keys and accessibility steps share step().
 */
#include "WeekColumnResizeHandle.h"

#include "WeekContentViewKeys.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "week/CalendarHeaderColors.h"
#include "week/WeekGridGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

WeekColumnResizeHandle::WeekColumnResizeHandle(int divider, Actions actions, QWidget *parent)
    : QWidget(parent), m_divider(divider), m_actions(std::move(actions))
{
    // Before anything names it: the first accessibility query fixes its interface.
    makeAdjustable(
        this,
        {[this](int direction) { step(direction * WeekGridGeometry::columnResizeStep); }, [this] { return value(); },
         [this](double percent) {
             // Turns the percentage from value() back into a width: with a fitting width of 120,
             // 150 gives 180, which is then clamped to the allowed range.
             m_actions.resize(WeekGridGeometry::clampColumnWidth(percent / 100 * fittingWidth(), m_minimumWidth));
             m_actions.resizeEnded();
         }});
    setObjectName(QStringLiteral("week.resize.") + QString::number(divider));
    AccessibleTexts::setName(this, localizedText(QStringLiteral("week.resize_columns")));
    setToolTip(localizedText(QStringLiteral("week.resize_columns.help")));
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::TabFocus);
}

void WeekColumnResizeHandle::setWidths(double width, double minimumWidth)
{
    // Taken before the fields change, so that a new width is announced only when the rounded
    // percentage or its range differs, not for each fraction of a point.
    const AdjustableValue before = value();
    m_width = width;
    m_minimumWidth = minimumWidth;
    if (hasFocus() && value() != before)
        announceAdjustableValue(this);
}

double WeekColumnResizeHandle::fittingWidth() const
{
    // At least 1, because the percentages divide by it.
    return std::max(m_minimumWidth, 1.0);
}

AdjustableValue WeekColumnResizeHandle::value() const
{
    // A whole percentage of the width at which every day fits the window, the narrowest a handle
    // sets: points on the screen mean nothing to a listener, and a fraction is read digit by digit.
    const auto percent = [this](double width) { return std::round(width / fittingWidth() * 100); };
    // When the fitting width exceeds the usual maximum it becomes the maximum itself, so the range
    // never ends below its start of 100.
    const double maximum = std::max(m_minimumWidth, WeekGridGeometry::maximumColumnWidth);
    const double current = percent(m_width);
    return {current, 100, percent(maximum), 1, QString::number(current) + QStringLiteral(" %")};
}

void WeekColumnResizeHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme theme = themeOf(this);
    // m_initialWidth keeps the line visible during a drag even when the pointer has left the
    // handle.
    if (m_hovering || m_initialWidth) {
        painter.fillRect(QRectF(width() / 2.0 - 2, 0, 4, height()), withOpacity(theme.accent, 0.5));
    }
    if (FocusRing::isShown(*this)) {
        // The handle runs down from the top of the grid: over the header band its ring is in the
        // header's ink, chosen for the band; below, in the readable accent, each side chosen for
        // what it crosses there (the columns, the blocks in them).
        const ColorScheme scheme = theme.scheme();
        const int header = int(std::ceil(WeekGridGeometry::headerHeight));
        const QRectF whole(rect());
        // The bottom edge is moved by header - height, which leaves a part exactly as tall as the
        // header.
        QList<FocusRing::RingPart> parts{
            {whole.adjusted(0, 0, 0, header - whole.height()), headerForeground(theme, scheme),
             theme.headerBackground(scheme)}};
        const QColor ring = theme.readableAccent(scheme);
        const QPoint leftSide(0, 0);
        const QPoint rightSide(width() - 1, 0);
        const double middle = width() / 2.0;
        // Splits the rest of the height into runs in which the colours beneath both edges stay the
        // same, and adds a left and a right part for each. If only the left colour changes at y =
        // 200, both sides still get a new part there. A run covers at least one pixel, so the loop
        // always advances.
        for (int y = header; y < height();) {
            const QColor left = FocusRing::surfaceBeneath(*this, leftSide + QPoint(0, y));
            const QColor right = FocusRing::surfaceBeneath(*this, rightSide + QPoint(0, y));
            int end = y + 1;
            while (end < height() && FocusRing::surfaceBeneath(*this, leftSide + QPoint(0, end)) == left
                   && FocusRing::surfaceBeneath(*this, rightSide + QPoint(0, end)) == right)
                ++end;
            parts.append({QRectF(0, y, middle, end - y), ring, left});
            parts.append({QRectF(middle, y, width() - middle, end - y), ring, right});
            y = end;
        }
        FocusRing::paintAcross(painter, whole, 3, parts);
    }
}

void WeekColumnResizeHandle::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    update();
}

void WeekColumnResizeHandle::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
}

void WeekColumnResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressX = event->globalPosition().x();
}

void WeekColumnResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressX)
        return;
    const double translation = event->globalPosition().x() - *m_pressX;
    if (!m_initialWidth && std::abs(translation) < 1)
        return;
    // Kept for the whole drag: the translation is counted from the press, so adding it to the
    // current width would count earlier moves again.
    if (!m_initialWidth)
        m_initialWidth = m_width;
    m_actions.resize(WeekGridGeometry::draggedColumnWidth(*m_initialWidth, translation, m_divider, m_minimumWidth));
}

void WeekColumnResizeHandle::mouseReleaseEvent(QMouseEvent *)
{
    m_pressX.reset();
    // Unset after a plain click, which therefore reports no end of a resize.
    if (m_initialWidth) {
        m_initialWidth.reset();
        m_actions.resizeEnded();
        update();
    }
}

// Qt sends this in place of the second press, so m_pressX stays unset and moving before the
// release does not start a drag.
void WeekColumnResizeHandle::mouseDoubleClickEvent(QMouseEvent *)
{
    m_actions.reset();
}

// Each step is a complete gesture, so the end is reported at once. The width starts from m_width,
// the one last given to setWidths.
void WeekColumnResizeHandle::step(double delta)
{
    m_actions.resize(WeekGridGeometry::clampColumnWidth(m_width + delta, m_minimumWidth));
    m_actions.resizeEnded();
}

void WeekColumnResizeHandle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        step(-WeekGridGeometry::columnResizeStep);
    else if (event->key() == Qt::Key_Right)
        step(WeekGridGeometry::columnResizeStep);
    else if (isActivationKey(*event))
        m_actions.reset();
    else
        return QWidget::keyPressEvent(event);
    // Reached only for the handled keys; others have gone to the base class.
    event->accept();
}
