#pragma once

#include "ColorSchemeSource.h"

#include <QDBusConnection>
#include <QDBusVariant>

class QDBusPendingCallWatcher;

// `color-scheme` of `org.freedesktop.appearance` from the XDG desktop portal's Settings: read
// once without blocking (ReadOne, else the older Read), then followed through SettingChanged.
// Until an answer arrives, and without a portal, it states no preference.
class PortalColorSchemeSource : public ColorSchemeSource
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 1000;

    explicit PortalColorSchemeSource(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                     int timeoutMs = defaultTimeoutMs, QObject *parent = nullptr);

    Scheme scheme() const override { return m_scheme; }
    // The first read has been answered, or has failed.
    bool hasSettled() const { return m_settled; }

signals:
    void settled();

private slots:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &method);
    void readFinished(QDBusPendingCallWatcher *watcher, const QString &method);
    void setScheme(Scheme scheme);
    void settle();

    QDBusConnection m_bus;
    int m_timeoutMs;
    Scheme m_scheme = Scheme::noPreference;
    bool m_settled = false;
    // A change signal arrived: it is newer than any pending read.
    bool m_changed = false;
};
