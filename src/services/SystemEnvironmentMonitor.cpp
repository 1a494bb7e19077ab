/*
 * Joins the launch switch and the desktop's setting into one answer about motion, and hands it to
 * a single callback.
 */
#include "SystemEnvironmentMonitor.h"

#include "platform/ColorSchemeSource.h"

SystemEnvironmentMonitor::SystemEnvironmentMonitor(ColorSchemeSource &desktop, LaunchEnvironment launch,
                                                   QObject *parent)
    : QObject(parent), m_desktop(desktop), m_launch(std::move(launch))
{
}

bool SystemEnvironmentMonitor::reducesMotion() const
{
    return simulatesReduceMotion(m_launch) || m_desktop.reducesMotion();
}

void SystemEnvironmentMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_desktop, &ColorSchemeSource::reducesMotionChanged, this, [this] {
        // Looked up at each change, so the callback may be set after start. It gets the joined
        // answer, not the desktop's own.
        if (m_onReduceMotionChange)
            m_onReduceMotionChange(reducesMotion());
    });
}
