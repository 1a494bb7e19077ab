#pragma once

#include "prefs/LaunchSwitches.h"

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <optional>

class DesktopNotificationCenter;
class LoginItem;
class NetworkManagerWifiNameSource;
class NotificationCenter;
class WifiNameSource;

// The desktop services the background services reach: the notification server on the session bus,
// NetworkManager on the system bus and the autostart folder. In-memory, test-runner and preview
// launches touch none of them, so every accessor then gives none. Each adapter is made on first
// use and lives as long as this object, which must outlive the services given them.
class DesktopAdapters
{
public:
    // Where the desktop file is installed under, and the icon the notifications show.
    static const QString desktopEntryName;
    // The dated notifications' file, inside the data folder.
    static const QString scheduledNotificationsFileName;

    // The buses the desktop services are reached on.
    struct Buses {
        QDBusConnection session;
        QDBusConnection system;
    };

    // `dataFolder` none: no dated notification can be kept (adding one fails). `buses` none: the
    // user's session and system buses.
    DesktopAdapters(LaunchEnvironment launch, std::optional<QString> dataFolder,
                    std::optional<Buses> buses = std::nullopt);
    ~DesktopAdapters();
    DesktopAdapters(const DesktopAdapters &) = delete;
    DesktopAdapters &operator=(const DesktopAdapters &) = delete;

    bool touchesTheSystem() const;
    NotificationCenter *notificationCenter();
    WifiNameSource *wifiNameSource();
    // The autostart entry that starts the running executable.
    std::unique_ptr<LoginItem> makeLoginItem() const;

private:
    LaunchEnvironment m_launch;
    std::optional<QString> m_dataFolder;
    std::optional<Buses> m_buses;
    std::unique_ptr<DesktopNotificationCenter> m_notifications;
    std::unique_ptr<NetworkManagerWifiNameSource> m_wifi;
};
