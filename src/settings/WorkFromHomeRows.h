#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Preferences;
class WorkFromHomeEditing;

// The work-from-home rows of the general settings while tracking is on: which rows show for the
// detection switch, the permission and the network name; the office chips; the current network as
// office or home; and the add popup's own state. The popup keeps cancelled text until it opens
// again, which refills it with the network the machine is on.
class WorkFromHomeRows
{
public:
    enum class Row {
        autoDetectSwitch,
        manualNote,
        allowLocation,
        locationRequiredNote,
        officeNetworks,
        currentNetwork,
        networkUnavailable,
    };
    struct CurrentNetwork {
        bool office = false;
        QString symbol;
        QString text;
        bool operator==(const CurrentNetwork &) const = default;
    };

    WorkFromHomeRows(Preferences &prefs, WorkFromHomeEditing &service) : m_prefs(prefs), m_service(service) {}

    QList<Row> rows() const;
    static QList<Row> rowsFor(bool autoDetect, bool locationAuthorized, bool nameKnown);
    QStringList officeNetworks() const;
    // None while no name is known.
    std::optional<CurrentNetwork> currentNetwork() const;
    static CurrentNetwork currentNetworkFor(const QString &ssid, const QStringList &officeSSIDs);
    QString unavailableText() const;
    QString diagnosticsText() const;

    // ---- The add popup ----
    bool isAddPopupOpen() const { return m_showAddNetwork; }
    QString newSSID() const { return m_newSSID; }
    void setNewSSID(const QString &text) { m_newSSID = text; }
    // The field starts with the network the machine is on (empty without one).
    void openAddPopup();
    // While no name is known the popup says so.
    bool showsNotConnectedNote() const;
    // Disabled while the text is blank (spaces and tabs only).
    bool canAdd() const;
    // Return or Add: hands the text to the service (which ignores a blank name or a copy), then
    // clears the field and closes, whatever came of it.
    void add();
    // Cancel, Escape or a click outside: closes; the text stays until the next opening.
    void cancel() { m_showAddNetwork = false; }

    void remove(const QString &ssid);
    void allowLocation();
    void refresh();

private:
    Preferences &m_prefs;
    WorkFromHomeEditing &m_service;
    QString m_newSSID;
    bool m_showAddNetwork = false;
};
