/*
 * Works out where the updater's windows go and how strongly each one calls for the user's
 * attention.
 */
#include "WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

// A 400 by 200 window in a 1920 by 1080 area at (0, 0), raised by 70, lands at (760, 440 - 70) =
// (760, 370).
QPoint centredRaised(const QRect &available, const QSize &size, int raise)
{
    return {available.x() + (available.width() - size.width()) / 2,
            available.y() + (available.height() - size.height()) / 2 - raise};
}

void placeCentredRaised(QWidget &window, int raise)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Resized first, since the position depends on the final size.
    window.adjustSize();
    window.move(centredRaised(screen->availableGeometry(), window.frameGeometry().size(), raise));
}

void applyUrgency(QWidget &window, KelAlertUrgency urgency)
{
    switch (urgency) {
    case KelAlertUrgency::none:
        break;
    case KelAlertUrgency::normalRequestAttention:
        QApplication::alert(&window, 1000);
        break;
    case KelAlertUrgency::urgentRequestAttention:
        // A duration of 0 keeps the alert going until the window is activated.
        QApplication::alert(&window, 0);
        break;
    case KelAlertUrgency::bringToFront:
        window.raise();
        window.activateWindow();
        break;
    }
}

} // namespace WindowPlacement
