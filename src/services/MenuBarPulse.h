#pragma once

#include "core/MenuBarPulsing.h"

#include <QObject>
#include <QTimer>

// The phase with which the status item's dot pulses while a timer runs: 2π/30 every 0.1 s, one
// cycle in three seconds. Ticks only while active. Main thread only.
class MenuBarPulse final : public QObject, public MenuBarPulsing
{
    Q_OBJECT

public:
    static constexpr int stepIntervalMs = 100;
    static constexpr int stepsPerCycle = 30;

    explicit MenuBarPulse(QObject *parent = nullptr);

    void setActive(bool active) override;
    double phase() const override { return m_phase; }
    bool isActive() const { return m_timer.isActive(); }
    // One step; the timer's action.
    void advance();

signals:
    void phaseChanged();

private:
    void setStep(int step);

    QTimer m_timer;
    int m_step = 0;
    double m_phase = 0.0;
};
