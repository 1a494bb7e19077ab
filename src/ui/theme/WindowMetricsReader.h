#pragma once

#include "theme/WindowChromeMetrics.h"

#include <QObject>
#include <QPointer>

class QScreen;
class QWidget;
class QWindow;

// Keeps two measures of the window that shows a widget (theme/WindowChromeMetrics): the content's
// top inset under the title bar, always 0 as native decorations sit outside the content, and the
// usable width of the window's screen (its available geometry). Measured when the widget is shown,
// when the window moves to another screen, when that screen's usable area changes and when screens
// come or go; each new value is reported on a later pass of the event loop, never inside the
// measure. Nothing is measured or reported while the widget is in no window.
class WindowMetricsReader : public QObject
{
    Q_OBJECT

public:
    explicit WindowMetricsReader(QWidget *widget);

    double topInset() const { return m_metrics.topInset(); }
    double visibleScreenWidth() const { return m_metrics.visibleScreenWidth(); }

    // Measures now; reports follow on a later pass of the event loop.
    void measure();

signals:
    void topInsetChanged(double inset);
    void visibleScreenWidthChanged(double width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWindow *window);
    void followScreen(QScreen *screen);

    QWidget *m_widget;
    WindowChromeMetrics m_metrics;
    QPointer<QWindow> m_window;
    QPointer<QScreen> m_screen;
};
