#pragma once

#include "core/WorkFromHomeApplying.h"
#include "core/WorkFromHomeEditing.h"
#include "core/WorkFromHomeReading.h"
#include "platform/WifiStatus.h"

#include <QString>
#include <array>
#include <optional>

class Preferences;
class WifiNameSource;

// Marks new timers as worked from home when the machine is on a Wi-Fi network that is not one of
// the profile's office networks, and edits that list. The network name is kept current from the
// system's change signals, so the answer when a timer starts is a member read. Linux reveals the
// name without a location permission: the permission reads as granted, and asking for it only
// reads the name again a few times over the next seconds. Without a source (test and preview runs)
// it reads no name. Main thread only.
class WorkFromHomeService : public WorkFromHomeEditing, public WorkFromHomeReading, public WorkFromHomeApplying
{
    Q_OBJECT

public:
    // When the name is read again after access was asked for: it often shows only a moment later.
    static constexpr std::array<int, 4> refreshDelaysMs{300, 1000, 2500, 5000};

    // `source` (not owned) may be null: the service is then inert.
    WorkFromHomeService(Preferences &prefs, WifiNameSource *source, QObject *parent = nullptr);

    bool locationAuthorized() const override { return true; }
    std::optional<QString> currentSSID() const override { return m_currentSSID; }

    // Tracking and automatic detection on, an office list, a known network name not on it (exact,
    // case-sensitive comparison).
    bool isWorkingFromHome() const override;
    // Follows the network while automatic detection is on and asks for access; stops following it
    // when it is off.
    void applyPreferences() override;
    void requestLocationAccess() override;
    void refreshSSID() override;
    // Trims the name; a blank name or one already listed changes nothing.
    void addOfficeSSID(const QString &ssid) override;
    // Removes every exact copy of the name (untrimmed); the list is written back even when none was.
    void removeOfficeSSID(const QString &ssid) override;

    QString locationStatusText() const override;
    QString wifiDiagnosticsText() const override;
    static QString wifiDiagnosticsText(const WifiStatus &status);

private:
    void takeStatus();

    Preferences &m_prefs;
    WifiNameSource *m_source;
    std::optional<QString> m_currentSSID;
};
