#pragma once

#include <QObject>

// The machine's announcements that it is about to sleep and that it woke. Implementations: logind
// over D-Bus, a manual one.
class SleepWakeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // While on, sleep waits (briefly) until `aboutToSleep` has been handled, so the moment the
    // machine went to sleep is known; off lets it sleep at once.
    virtual void setDelaysSleep(bool delays) = 0;
    virtual bool delaysSleep() const = 0;

signals:
    void aboutToSleep();
    void woke();
};
