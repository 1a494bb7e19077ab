#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStyleHints>
#include <QTest>

// Keys and clicks through the test's X server (xdotool), as a user gives them.
namespace RealInput {

inline bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A click at once, where nothing makes it the second of a double click.
inline bool clickNow(const QPoint &point, int button = 1)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                    QStringLiteral("click"), QString::number(button)});
}

// Clicks apart by more than the double-click interval, as separate clicks of a user.
inline bool clickAt(const QPoint &point, int button = 1)
{
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    return clickNow(point, button);
}

inline bool press(const char *key)
{
    return xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
}

// Runs xdotool while the application runs, as a user's input comes: the application reads the
// first click or key (and may close a dialog by it) before the next comes.
inline bool xdotoolWhileLive(const QStringList &arguments)
{
    QProcess input;
    input.start(QStringLiteral("xdotool"), arguments);
    return input.waitForStarted() && QTest::qWaitFor([&] { return input.state() == QProcess::NotRunning; }, 10000)
           && input.exitCode() == 0;
}

} // namespace RealInput
