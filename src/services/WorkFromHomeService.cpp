/*
 * Decides from the last known network name and the profile's office list whether work is done from
 * home. The source's status signal leads to takeStatus, which keeps the name in a member; a
 * refresh only asks the source to read again. The office list stays in the preferences and is read
 * from there at each question.
 */
#include "WorkFromHomeService.h"

#include "platform/LocalizedText.h"
#include "platform/WifiNameSource.h"
#include "prefs/Preferences.h"

#include <QTimer>

WorkFromHomeService::WorkFromHomeService(Preferences &prefs, WifiNameSource *source, QObject *parent)
    : WorkFromHomeEditing(parent), m_prefs(prefs), m_source(source)
{
    if (!m_source)
        return;
    // Connected before the refresh, so a change it causes is not missed; the direct call takes
    // over what the source already knows.
    connect(m_source, &WifiNameSource::statusChanged, this, &WorkFromHomeService::takeStatus);
    takeStatus();
    m_source->refresh();
}

bool WorkFromHomeService::isWorkingFromHome() const
{
    // An unknown name or an empty list gives false. With "Work" as the only office, "Cafe" gives
    // true, and so does "work".
    const QStringList offices = m_prefs.officeSSIDs();
    return m_prefs.wfhTrackingEnabled() && m_prefs.wfhAutoDetect() && !offices.isEmpty() && m_currentSSID
           && !offices.contains(*m_currentSSID);
}

void WorkFromHomeService::applyPreferences()
{
    if (!m_source)
        return;
    if (m_prefs.wfhAutoDetect()) {
        m_source->startWatching();
        requestLocationAccess();
    } else {
        // The last name stays in the member; isWorkingFromHome ignores it while automatic
        // detection is off.
        m_source->stopWatching();
    }
}

void WorkFromHomeService::requestLocationAccess()
{
    if (!m_source)
        return;
    // Repeated calls add further timers. With this object as context, Qt drops the pending ones
    // when it is destroyed.
    for (const int delay : refreshDelaysMs)
        QTimer::singleShot(delay, this, &WorkFromHomeService::refreshSSID);
}

void WorkFromHomeService::refreshSSID()
{
    if (m_source)
        m_source->refresh();
}

void WorkFromHomeService::addOfficeSSID(const QString &ssid)
{
    const QString name = ssid.trimmed();
    QStringList offices = m_prefs.officeSSIDs();
    if (name.isEmpty() || offices.contains(name))
        return;
    offices.append(name);
    m_prefs.setOfficeSSIDs(offices);
}

void WorkFromHomeService::removeOfficeSSID(const QString &ssid)
{
    QStringList offices = m_prefs.officeSSIDs();
    offices.removeAll(ssid);
    m_prefs.setOfficeSSIDs(offices);
}

QString WorkFromHomeService::locationStatusText() const
{
    return localizedText(QStringLiteral("location.status.authorized"));
}

QString WorkFromHomeService::wifiDiagnosticsText() const
{
    return wifiDiagnosticsText(m_source ? m_source->status() : WifiStatus{});
}

QString WorkFromHomeService::wifiDiagnosticsText(const WifiStatus &status)
{
    if (!status.hasInterface)
        return localizedText(QStringLiteral("location.wifi_interface_not_found"));
    const QString name = status.interfaceName.isEmpty() ? QStringLiteral("?") : status.interfaceName;
    const QString power = status.powerOn ? QStringLiteral("on") : QStringLiteral("off");
    if (status.ssid)
        return name + QStringLiteral(": SSID \u201C") + *status.ssid + QStringLiteral("\u201D (power ") + power
               + QLatin1Char(')');
    // Gives, for example, "wlan0: SSID withheld (power on, no BSSID)".
    return name + QStringLiteral(": SSID withheld (power ") + power + QStringLiteral(", ")
           + (status.hasBssid ? QStringLiteral("BSSID present") : QStringLiteral("no BSSID")) + QLatin1Char(')');
}

void WorkFromHomeService::takeStatus()
{
    const std::optional<QString> ssid = m_source->status().ssid;
    // Losing the name counts as a change too, since an empty optional differs from any name.
    if (ssid == m_currentSSID)
        return;
    m_currentSSID = ssid;
    emit currentSSIDChanged();
}
