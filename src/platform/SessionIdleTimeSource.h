#pragma once

#include "IdleTimeSource.h"

#include <QDBusConnection>

// The session's own idle time over D-Bus, for Wayland sessions, where XScreenSaver sees only the
// input of X11 clients: GNOME's Mutter idle monitor, else the freedesktop screensaver (KDE and
// others). Each reading is one asynchronous call. When neither service answers, the source turns
// unavailable for good and says so once in the log; a call that only times out is tried again at
// the next reading.
class SessionIdleTimeSource final : public IdleTimeSource
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 1000;

    explicit SessionIdleTimeSource(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                   int timeoutMs = defaultTimeoutMs, QObject *parent = nullptr);

    bool isAvailable() const override { return m_service != Service::none; }
    QCoro::Task<std::optional<double>> idleSeconds() override;

private:
    enum class Service { mutter, screenSaver, none };
    struct Reading {
        std::optional<double> seconds;
        // The service is not there (as opposed to slow or failing once).
        bool absent = false;
    };

    QCoro::Task<Reading> read(Service service);
    void giveUp();

    QDBusConnection m_bus;
    int m_timeoutMs;
    Service m_service = Service::mutter;
};
