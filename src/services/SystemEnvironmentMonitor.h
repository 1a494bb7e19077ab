#pragma once

#include "core/SystemEnvironmentWatching.h"
#include "prefs/LaunchSwitches.h"

#include <QObject>
#include <functional>

class ColorSchemeSource;

// Reports changes of the desktop's wish for less motion, read from the desktop's settings (the
// colour-scheme source, whose light or dark choice the model follows itself). The
// simulate-reduce-motion switch wins: motion is then always reduced. Main thread only.
class SystemEnvironmentMonitor final : public QObject, public SystemEnvironmentWatching
{
    Q_OBJECT

public:
    SystemEnvironmentMonitor(ColorSchemeSource &desktop, LaunchEnvironment launch, QObject *parent = nullptr);

    ColorSchemeSource &desktop() const { return m_desktop; }
    bool reducesMotion() const override;
    // Runs after each change once watching has started.
    void setOnReduceMotionChange(std::function<void(bool reduces)> callback) override
    {
        m_onReduceMotionChange = std::move(callback);
    }
    // Starts watching; later calls do nothing.
    void start() override;

private:
    ColorSchemeSource &m_desktop;
    LaunchEnvironment m_launch;
    std::function<void(bool)> m_onReduceMotionChange;
    bool m_started = false;
};
