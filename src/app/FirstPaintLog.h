#pragma once

#include <QElapsedTimer>
#include <QObject>

// Reports on the debug level of its own category ("<bundle id>.startup", off by default) the moment
// the first window of the process paints, with the milliseconds since it was installed, so launch
// time can be measured from outside. Does nothing unless the category's debug level is on.
class FirstPaintLog : public QObject
{
    Q_OBJECT

public:
    static constexpr auto message = "first paint";

    // Watches the application's events until the first window paints.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaintLog();

    QElapsedTimer m_sinceInstall;
};
