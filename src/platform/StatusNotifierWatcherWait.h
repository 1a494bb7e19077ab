#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>

// Waits until the session has a StatusNotifierItem watcher ("org.kde.StatusNotifierWatcher") or
// the time given has passed, then reports once. Qt chooses between a StatusNotifierItem and the X11
// tray once per process, at the first tray query; asking before a panel that starts after the
// application has come up would leave the icon in no tray at all. An XEmbed tray is a tray to show
// the icon in: one already running reports at once (Qt still takes a watcher that is there), and
// one that comes up during the wait ends it as it announces itself to the root window, not at the
// wait's limit.
class StatusNotifierWatcherWait : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    static constexpr auto watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr std::chrono::milliseconds defaultLimit{5000};

    explicit StatusNotifierWatcherWait(QDBusConnection bus = QDBusConnection::sessionBus(),
                                       std::chrono::milliseconds limit = defaultLimit, QObject *parent = nullptr);
    ~StatusNotifierWatcherWait() override;

    // Reports as soon as the bus answers when the watcher is already there, never before returning.
    void start();

signals:
    // `watcherFound` is false when the time ran out or an XEmbed tray ended the wait.
    void finished(bool watcherFound);

private:
    void finish(bool found);
    void stopWatchingTheTray();
    // The tray's announcement, a "MANAGER" message for its selection on the root window, which Qt's
    // own connection receives for its X11 tray.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    QTimer m_limit;
    // Watched for while the wait lasts, on X11 only.
    quint32 m_managerAtom = 0;
    quint32 m_traySelection = 0;
    bool m_finished = false;
};
