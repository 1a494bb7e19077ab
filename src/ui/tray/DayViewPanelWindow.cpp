#include "DayViewPanelWindow.h"

#include "tray/DayViewPanelOutline.h"
#include "ui/theme/ThemeRoot.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace {

// Offscreen and on X11 without a compositing manager translucent pixels would show as black.
bool compositorRuns(const QWidget &widget)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    const QScreen *screen = widget.screen();
    return screen && screen->depth() >= 32;
}

} // namespace

DayViewPanelWindow::DayViewPanelWindow(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("statusItem.dayViewPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    rebuildOutline();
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
    const int strip = m_pointerX ? int(DayViewPanelOutline::pointerHeight) : 0;
    return rect().adjusted(0, strip, 0, 0);
}

void DayViewPanelWindow::rebuildOutline()
{
    const QRectF bounds(rect());
    m_outline = m_pointerX ? DayViewPanelOutline::outline(bounds, *m_pointerX) : DayViewPanelOutline::body(bounds);
    ++m_outlineBuilds;
    if (compositorRuns(*this))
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
    painter.setBrush(themeOf(this).windowBackground());
    painter.drawPath(m_outline);
}
