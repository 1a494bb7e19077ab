/*
 * Turns changes around a widget's window into two measures and their signals. Show events, screens
 * coming or going, the window changing screen and a change of usable area all lead to measure(),
 * which first moves its connections to the current window and screen, then queues reports.
 * m_metrics is asked twice, at measuring and again at reporting, and decides whether a signal goes
 * out.
 */
#include "WindowMetricsReader.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Native decorations sit outside the content, so no part of it lies under the title bar.
constexpr double nativeTopInset = 0;

} // namespace

WindowMetricsReader::WindowMetricsReader(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &WindowMetricsReader::measure);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &WindowMetricsReader::measure);
}

void WindowMetricsReader::measure()
{
    QWindow *window = m_widget->window()->windowHandle();
    // Comes before the early return, so a null window drops the old connection and a hidden
    // widget's window is followed too.
    follow(window);
    if (!window || !m_widget->isVisible())
        return;
    // Each report runs on a later pass and only while the reader lives.
    if (m_metrics.measureTopInset(nativeTopInset)) {
        QMetaObject::invokeMethod(
            this,
            [this, inset = nativeTopInset] {
                if (m_metrics.reportTopInset(inset))
                    emit topInsetChanged(inset);
            },
            Qt::QueuedConnection);
    }
    QScreen *screen = window->screen();
    followScreen(screen);
    if (!screen)
        return;
    const double width = screen->availableGeometry().width();
    if (m_metrics.measureScreenWidth(width)) {
        QMetaObject::invokeMethod(
            this,
            [this, width] {
                // The width is captured by value: the report carries what was measured, even if
                // the screen has changed since.
                if (m_metrics.reportScreenWidth(width))
                    emit visibleScreenWidthChanged(width);
            },
            Qt::QueuedConnection);
    }
}

void WindowMetricsReader::follow(QWindow *window)
{
    // Returning here keeps repeated measures from connecting the same window twice, which would
    // run measure() twice per change.
    if (window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::screenChanged, this, &WindowMetricsReader::measure);
}

void WindowMetricsReader::followScreen(QScreen *screen)
{
    if (screen == m_screen)
        return;
    // Without this, the screen the window left would still trigger measures.
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (screen)
        connect(screen, &QScreen::availableGeometryChanged, this, &WindowMetricsReader::measure);
}

bool WindowMetricsReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Show)
        measure();
    // The event is only observed; the widget still handles it.
    return false;
}
