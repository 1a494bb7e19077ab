/*
 * Keeps two paths, the whole bubble and its pointer, in step with the window's size and the
 * pointer's x. A resize or a new x leads to rebuildOutline, which also sets or clears the mask and
 * asks for a repaint. Painting reads the stored paths but takes its colours from the theme each
 * time, so new colours need no rebuild.
 */
#include "DayViewPanelWindow.h"

#include "platform/DesktopCompositor.h"
#include "tray/DayViewPanelOutline.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

DayViewPanelWindow::DayViewPanelWindow(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("statusItem.dayViewPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The outline follows the size, which the first showing brings with its resize event.
}

void DayViewPanelWindow::setPointerX(const std::optional<double> &x)
{
    if (x == m_pointerX)
        return;
    m_pointerX = x;
    rebuildOutline();
}

QRect DayViewPanelWindow::bodyRect() const
{
    // The height is cut to whole pixels. It depends on the pointer being set, not on the built
    // outline, so it is right even before the first resize.
    const int strip = m_pointerX ? int(DayViewPanelOutline::pointerHeight) : 0;
    return rect().adjusted(0, strip, 0, 0);
}

void DayViewPanelWindow::rebuildOutline()
{
    const QRectF bounds(rect());
    m_outline = m_pointerX ? DayViewPanelOutline::outline(bounds, *m_pointerX) : DayViewPanelOutline::body(bounds);
    // The pointer gets the top strip as its bounds but the same x as the outline, so the two tips
    // coincide.
    m_pointer = m_pointerX ? DayViewPanelOutline::pointer(
                    QRectF(0, 0, bounds.width(), DayViewPanelOutline::pointerHeight), *m_pointerX)
                           : QPainterPath();
    ++m_outlineBuilds;
    // Without a compositor translucent pixels would show as black.
    if (DesktopCompositor::isRunning())
        clearMask();
    else
        setMask(QRegion(m_outline.toFillPolygon().toPolygon()));
    update();
}

void DayViewPanelWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size() != event->oldSize())
        rebuildOutline();
}

void DayViewPanelWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Theme &theme = themeOf(this);
    painter.setBrush(theme.windowBackground());
    painter.drawPath(m_outline);
    // The pointer joins the header of the content below it.
    painter.setBrush(theme.headerBackground(theme.scheme()));
    painter.drawPath(m_pointer);
}
