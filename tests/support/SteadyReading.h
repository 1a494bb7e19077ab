#pragma once

#include <QDebug>
#include <QElapsedTimer>
#include <QTest>
#include <optional>

// Waits until `read` (a place, a size, a focus: anything that gives std::optional<T>) has given the
// same value, not none, for `steadyMs` on end, and returns that value; none when it has not rested
// within `timeoutMs`, after telling the last reading. A tray or a window manager still laying
// itself out moves what it shows a few times before it rests, later on a busy machine: its first
// reading is not yet where it stays.
template <typename Read>
auto waitForSteady(Read read, int steadyMs = 1000, int timeoutMs = 20000) -> decltype(read())
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer unchanged;
    auto last = read();
    unchanged.start();
    while (total.elapsed() < timeoutMs) {
        QTest::qWait(50);
        auto now = read();
        if (now != last) {
            last = now;
            unchanged.restart();
        } else if (last && unchanged.elapsed() >= steadyMs) {
            return last;
        }
    }
    if (last)
        qWarning() << "No steady reading within" << timeoutMs << "ms; the last:" << *last;
    else
        qWarning() << "No reading within" << timeoutMs << "ms";
    return std::nullopt;
}
