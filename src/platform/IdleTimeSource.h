#pragma once

#include <QCoroTask>
#include <QObject>
#include <optional>

// Seconds since the last keyboard or pointer input of the desktop session, as the session counts
// them: display servers stop counting while the machine is suspended. Implementations: XScreenSaver
// on X11, the session's idle monitor over D-Bus, a settable one.
class IdleTimeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False once the session has turned out to offer no idle time (the settings say so).
    virtual bool isAvailable() const = 0;
    // None when the session cannot tell.
    virtual QCoro::Task<std::optional<double>> idleSeconds() = 0;

signals:
    void availabilityChanged();
};
