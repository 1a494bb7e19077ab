/*
 * Gives the system time in UTC unless a fixed instant is set, which is held once for the whole
 * program.
 */
#include "AppClock.h"

namespace {
std::optional<QDateTime> &fixedInstant()
{
    static std::optional<QDateTime> instant;
    return instant;
}
} // namespace

QDateTime AppClock::now()
{
    if (const auto &fixed = fixedInstant())
        return *fixed;
    return QDateTime::currentDateTimeUtc();
}

void AppClock::setFixedNow(std::optional<QDateTime> instant)
{
    // now() thus gives UTC in both cases; an empty value skips this and clears the fixed instant.
    if (instant)
        instant = instant->toUTC();
    fixedInstant() = std::move(instant);
}

std::optional<QDateTime> AppClock::fixedNow()
{
    return fixedInstant();
}
