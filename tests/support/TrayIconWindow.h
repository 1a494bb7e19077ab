#pragma once

#include "XServerProbe.h"

#include <QApplication>
#include <QDebug>
#include <QRect>
#include <QTest>
#include <QWidget>

// Qt's window for the tray icon, embedded in the tray; none while the icon is hidden.
inline QWidget *trayIconWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 && widget->isVisible())
            return widget;
    return nullptr;
}

// Where the tray shows the icon on the server now; none while it does not show it.
inline std::optional<QRect> trayIconShown(const XServerProbe &server)
{
    const QWidget *window = trayIconWindow();
    return window ? server.viewableRect(quint32(window->winId())) : std::nullopt;
}

// Waits until the tray shows the icon, on the server, under `point` (where a test clicks it): a tray
// that has just embedded it may still map or move it. Tells where it is when it does not come.
inline bool waitForTrayIconUnder(const XServerProbe &server, const QPoint &point, int timeoutMs = 10000)
{
    const auto shown = [&] { return trayIconShown(server); };
    if (QTest::qWaitFor([&] { return shown() && shown()->contains(point); }, timeoutMs))
        return true;
    qWarning() << "The tray icon is not under" << point << "but at" << shown().value_or(QRect());
    return false;
}
