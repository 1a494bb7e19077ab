#pragma once

#include "time/AppClock.h"

// Fixes AppClock for the guard's lifetime and restores what was there before.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &instant) : previous(AppClock::fixedNow()) { AppClock::setFixedNow(instant); }
    ~FixedClock() { AppClock::setFixedNow(previous); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    void set(const QDateTime &instant) { AppClock::setFixedNow(instant); }
    void advance(qint64 seconds) { AppClock::setFixedNow(AppClock::now().addSecs(seconds)); }

private:
    std::optional<QDateTime> previous;
};
