#pragma once

#include "quickentry/QuickEntryHost.h"
#include "text/UuidText.h"

#include <QList>
#include <QStringList>

// A shell that records what quick entry asked of it, in order ("closePanel", "openWindow settings",
// "switchProfile <UUID>", …). The shown windows and the answer to a profile switch are set by the test.
class RecordingQuickEntryHost final : public QuickEntryHost
{
public:
    QList<QuickCommandWindow> visibleWindows;
    Outcome switchOutcome = Outcome::done();
    QStringList calls;

    int count(const QString &call) const { return int(calls.count(call)); }
    bool closed() const { return calls.contains(QStringLiteral("closePanel")); }

    bool isWindowVisible(QuickCommandWindow window) const override { return visibleWindows.contains(window); }
    void openWindow(QuickCommandWindow window) override { calls << QStringLiteral("openWindow ") + rawValue(window); }
    void closeWindow(QuickCommandWindow window) override { calls << QStringLiteral("closeWindow ") + rawValue(window); }
    void openHelp() override { calls << QStringLiteral("openHelp"); }
    Outcome switchProfile(const QUuid &profileID) override
    {
        calls << QStringLiteral("switchProfile ") + uuidUpper(profileID);
        return switchOutcome;
    }
    void quitApp() override { calls << QStringLiteral("quitApp"); }
    void closePanel() override { calls << QStringLiteral("closePanel"); }
};
