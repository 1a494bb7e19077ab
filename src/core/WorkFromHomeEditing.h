#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The work-from-home detection as the general settings show and edit it: the Wi-Fi network the
// machine is on, whether the name may be read, and the active profile's office networks.
class WorkFromHomeEditing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WorkFromHomeEditing() override = default;

    virtual bool locationAuthorized() const = 0;
    // Never empty.
    virtual std::optional<QString> currentSSID() const = 0;
    // Why no name can be read, as the permission stands.
    virtual QString locationStatusText() const = 0;
    // One line about the Wi-Fi interface.
    virtual QString wifiDiagnosticsText() const = 0;

    // Trims the name; a blank name or one already listed (exactly) changes nothing.
    virtual void addOfficeSSID(const QString &ssid) = 0;
    // Removes every exact copy of the name.
    virtual void removeOfficeSSID(const QString &ssid) = 0;
    virtual void requestLocationAccess() = 0;
    // Reads the name once, at once.
    virtual void refreshSSID() = 0;

signals:
    // The network name or the permission changed.
    void currentSSIDChanged();
};
