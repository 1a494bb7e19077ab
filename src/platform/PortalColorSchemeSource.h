#pragma once

#include "ColorSchemeSource.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QSet>

class QDBusPendingCallWatcher;

// The XDG desktop portal's Settings: `color-scheme` of `org.freedesktop.appearance`, and for reduce
// motion GNOME's `enable-animations` (off) and KDE's `AnimationDurationFactor` (0). Each is read
// once without blocking (ReadOne, else the older Read), then followed through SettingChanged.
// Until an answer arrives, and without a portal, it states no preference and full motion.
class PortalColorSchemeSource : public ColorSchemeSource
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 1000;

    explicit PortalColorSchemeSource(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                     int timeoutMs = defaultTimeoutMs, QObject *parent = nullptr);

    Scheme scheme() const override { return m_scheme; }
    bool reducesMotion() const override { return m_gnomeAnimationsOff || m_kdeAnimationsOff; }
    // The first read of the colour scheme has been answered, or has failed.
    bool hasSettled() const { return m_settled; }

signals:
    void settled();

private slots:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &nameSpace, const QString &key, const QString &method);
    void readFinished(QDBusPendingCallWatcher *watcher, const QString &nameSpace, const QString &key,
                      const QString &method);
    // False for a setting this source does not follow.
    bool apply(const QString &nameSpace, const QString &key, const QVariant &value);
    void setScheme(Scheme scheme);
    void setAnimationsOff(bool &flag, bool off);
    void settle();

    QDBusConnection m_bus;
    int m_timeoutMs;
    Scheme m_scheme = Scheme::noPreference;
    bool m_gnomeAnimationsOff = false;
    bool m_kdeAnimationsOff = false;
    bool m_settled = false;
    // Settings a change signal arrived for: it is newer than any pending read.
    QSet<QString> m_changed;
};
