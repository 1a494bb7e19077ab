/*
 * Chooses the rows of the work-from-home section and carries out its actions. rows() and
 * currentNetwork() read the preferences and the service on each call and hand plain values to
 * rowsFor() and currentNetworkFor(), so their results are not cached. The state changed here is
 * that of the add popup: openAddPopup() fills it, canAdd() tests the name, and add() passes the
 * name on and closes the popup.
 */
#include "WorkFromHomeRows.h"

#include "core/WorkFromHomeEditing.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"

#include <algorithm>

QList<WorkFromHomeRows::Row> WorkFromHomeRows::rows() const
{
    return rowsFor(m_prefs.wfhAutoDetect(), m_service.locationAuthorized(), m_service.currentSSID().has_value());
}

// The tests run in order of precedence: with auto-detect off, location access and network name do
// not matter, and without access the name does not.
QList<WorkFromHomeRows::Row> WorkFromHomeRows::rowsFor(bool autoDetect, bool locationAuthorized, bool nameKnown)
{
    if (!autoDetect)
        return {Row::autoDetectSwitch, Row::manualNote};
    if (!locationAuthorized)
        return {Row::autoDetectSwitch, Row::allowLocation, Row::locationRequiredNote};
    return {Row::autoDetectSwitch, Row::officeNetworks, nameKnown ? Row::currentNetwork : Row::networkUnavailable};
}

QStringList WorkFromHomeRows::officeNetworks() const
{
    return m_prefs.officeSSIDs();
}

std::optional<WorkFromHomeRows::CurrentNetwork> WorkFromHomeRows::currentNetwork() const
{
    // Read once, so the test and the value used come from the same answer.
    const auto ssid = m_service.currentSSID();
    if (!ssid)
        return std::nullopt;
    return currentNetworkFor(*ssid, m_prefs.officeSSIDs());
}

WorkFromHomeRows::CurrentNetwork WorkFromHomeRows::currentNetworkFor(const QString &ssid,
                                                                     const QStringList &officeSSIDs)
{
    // Case matters: "Office" does not match a listed "office".
    const bool office = officeSSIDs.contains(ssid, Qt::CaseSensitive);
    const QString label =
        localizedText(office ? QStringLiteral("settings.general.office") : QStringLiteral("settings.general.wfh"));
    return {office, office ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("house.fill"),
            localizedText(QStringLiteral("settings.general.current_network"), {ssid, label})};
}

QString WorkFromHomeRows::unavailableText() const
{
    return localizedText(QStringLiteral("settings.general.network_unavailable"), {m_service.locationStatusText()});
}

QString WorkFromHomeRows::diagnosticsText() const
{
    return m_service.wifiDiagnosticsText();
}

void WorkFromHomeRows::openAddPopup()
{
    m_newSSID = m_service.currentSSID().value_or(QString());
    m_showAddNetwork = true;
}

bool WorkFromHomeRows::showsNotConnectedNote() const
{
    return !m_service.currentSSID();
}

bool WorkFromHomeRows::canAdd() const
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // all_of is true for an empty range, so an empty name is refused like one of only spaces and
    // tabs.
    return !std::all_of(m_newSSID.cbegin(), m_newSSID.cend(), blank);
}

void WorkFromHomeRows::add()
{
    // Passed on before the field is cleared, or the service would get an empty name.
    m_service.addOfficeSSID(m_newSSID);
    m_newSSID.clear();
    m_showAddNetwork = false;
}

void WorkFromHomeRows::remove(const QString &ssid)
{
    m_service.removeOfficeSSID(ssid);
}

void WorkFromHomeRows::allowLocation()
{
    m_service.requestLocationAccess();
}

void WorkFromHomeRows::refresh()
{
    m_service.refreshSSID();
}
