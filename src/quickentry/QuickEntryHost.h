#pragma once

#include "QuickCommandWindow.h"
#include "core/Outcome.h"

#include <QUuid>

// What quick entry asks of the application around it: the shell implements it. The model opens,
// closes and quits nothing itself.
class QuickEntryHost
{
public:
    virtual ~QuickEntryHost() = default;

    virtual bool isWindowVisible(QuickCommandWindow window) const = 0;
    virtual void openWindow(QuickCommandWindow window) = 0;
    virtual void closeWindow(QuickCommandWindow window) = 0;
    virtual void openHelp() = 0;
    // Schedules the switch of the store to the profile; a refusal keeps the panel open.
    virtual Outcome switchProfile(const QUuid &profileID) = 0;
    virtual void quitApp() = 0;
    // Closes the panel and gives focus back to the application used before it. The model calling it
    // is still running: release the model later (deleteLater), not here.
    virtual void closePanel() = 0;

protected:
    QuickEntryHost() = default;
    QuickEntryHost(const QuickEntryHost &) = default;
    QuickEntryHost &operator=(const QuickEntryHost &) = default;
};
