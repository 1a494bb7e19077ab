#pragma once

#include <QByteArray>
#include <ctime>

// Sets TZ (for example "Europe/Berlin") for the guard's lifetime and restores the previous zone.
// A null zone (QByteArray()) unsets TZ, so the C library follows /etc/localtime (and checks that
// file on every local-time conversion).
class TimeZoneGuard
{
public:
    explicit TimeZoneGuard(const QByteArray &zone) : hadZone(qEnvironmentVariableIsSet("TZ")), previous(qgetenv("TZ"))
    {
        if (!zone.isNull())
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    ~TimeZoneGuard()
    {
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard &) = delete;
    TimeZoneGuard &operator=(const TimeZoneGuard &) = delete;

private:
    bool hadZone;
    QByteArray previous;
};
