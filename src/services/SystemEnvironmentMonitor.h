#pragma once

#include "prefs/LaunchSwitches.h"

#include <QObject>
#include <functional>

class ColorSchemeSource;

// Reports changes of the desktop's light or dark appearance and of its wish for less motion, read
// from the desktop's settings (the colour-scheme source). The simulate-reduce-motion switch wins:
// motion is then always reduced. Main thread only.
class SystemEnvironmentMonitor final : public QObject
{
    Q_OBJECT

public:
    SystemEnvironmentMonitor(ColorSchemeSource &desktop, LaunchEnvironment launch, QObject *parent = nullptr);

    ColorSchemeSource &desktop() const { return m_desktop; }
    bool reducesMotion() const;
    // Both run after each change once watching has started.
    void setOnAppearanceChange(std::function<void()> callback) { m_onAppearanceChange = std::move(callback); }
    void setOnReduceMotionChange(std::function<void(bool reduces)> callback)
    {
        m_onReduceMotionChange = std::move(callback);
    }
    // Starts watching; later calls do nothing.
    void start();

private:
    ColorSchemeSource &m_desktop;
    LaunchEnvironment m_launch;
    std::function<void()> m_onAppearanceChange;
    std::function<void(bool)> m_onReduceMotionChange;
    bool m_started = false;
};
