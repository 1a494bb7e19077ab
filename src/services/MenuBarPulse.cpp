#include "MenuBarPulse.h"

#include <numbers>

MenuBarPulse::MenuBarPulse(QObject *parent) : QObject(parent)
{
    // Coarse: the system may shift a step by a few milliseconds to wake the process less often.
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(stepIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MenuBarPulse::advance);
}

void MenuBarPulse::setActive(bool active)
{
    if (active) {
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    m_timer.stop();
    setStep(0);
}

void MenuBarPulse::advance()
{
    setStep((m_step + 1) % stepsPerCycle);
}

void MenuBarPulse::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    // Counted in whole steps, so the phase comes back to exactly 0 after a cycle.
    m_phase = 2.0 * std::numbers::pi * step / stepsPerCycle;
    emit phaseChanged();
}
