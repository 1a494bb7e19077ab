/*
 * Decides from the launch environment whether the desktop may be reached, and makes the adapters
 * that reach it. Notifications and the Wi-Fi name are created at the first request and kept, so
 * later calls return the same pointer, which this object owns. The login item is made anew for
 * each caller, who owns it.
 */
#include "DesktopAdapters.h"

#include "platform/DesktopNotificationCenter.h"
#include "platform/LoginItem.h"
#include "platform/NetworkManagerWifiNameSource.h"
#include "prefs/BundleInfo.h"

#include <QCoreApplication>
#include <QDBusConnection>

const QString DesktopAdapters::desktopEntryName = QStringLiteral("tickwell");
const QString DesktopAdapters::scheduledNotificationsFileName = QStringLiteral("ScheduledNotifications.json");

DesktopAdapters::DesktopAdapters(LaunchEnvironment launch, std::optional<QString> dataFolder,
                                 std::optional<Buses> buses)
    : m_launch(std::move(launch)), m_dataFolder(std::move(dataFolder)), m_buses(std::move(buses))
{
}

DesktopAdapters::~DesktopAdapters() = default;

bool DesktopAdapters::touchesTheSystem() const
{
    // usesInMemoryAPI covers the test runner and previews too.
    return !usesInMemoryAPI(m_launch);
}

NotificationCenter *DesktopAdapters::notificationCenter()
{
    // Checked before anything is made, so an inert launch does not even open the session bus.
    if (!touchesTheSystem())
        return nullptr;
    if (!m_notifications) {
        // With the data folder /data the path is /data/ScheduledNotifications.json; without a
        // folder it stays empty.
        const QString file =
            m_dataFolder ? *m_dataFolder + QLatin1Char('/') + scheduledNotificationsFileName : QString();
        m_notifications = std::make_unique<DesktopNotificationCenter>(
            m_buses ? m_buses->session : QDBusConnection::sessionBus(),
            DesktopNotificationCenter::Options{appDisplayName(), desktopEntryName, desktopEntryName, file});
    }
    return m_notifications.get();
}

WifiNameSource *DesktopAdapters::wifiNameSource()
{
    if (!touchesTheSystem())
        return nullptr;
    // The user's system bus is asked for only when no buses were given, so supplied ones fully
    // replace it.
    if (!m_wifi)
        m_wifi =
            std::make_unique<NetworkManagerWifiNameSource>(m_buses ? m_buses->system : QDBusConnection::systemBus());
    return m_wifi.get();
}

std::unique_ptr<LoginItem> DesktopAdapters::makeLoginItem() const
{
    if (!touchesTheSystem())
        return nullptr;
    // The path of the running executable is read at this call, which needs the QCoreApplication to
    // exist already.
    return std::make_unique<LoginItem>(LoginItem::defaultAutostartFolder(),
                                       LoginItem::Entry{desktopEntryName, appDisplayName(), desktopEntryName,
                                                        QCoreApplication::applicationFilePath()});
}
