#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

// Room left in a window manager's title bar for the window's title beside the bar's own buttons,
// or an explanation of why there is none. Qt sizes an alert to its texts alone, which can leave
// the title a few letters.
inline QString titleRoomProblem(const QWidget &window)
{
    constexpr int titleBarButtons = 150;
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(window.windowTitle());
    if (window.width() >= title + titleBarButtons)
        return {};
    return QStringLiteral("%1 px for a title of %2 px").arg(window.width()).arg(title);
}
