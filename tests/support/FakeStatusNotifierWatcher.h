#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <memory>

class FakeStatusNotifierWatcherService;

// A StatusNotifierItem watcher ("org.kde.StatusNotifierWatcher") with a host registered, on the
// session bus of the process (run the test under dbus-run-session). It answers on a thread of its
// own, since Qt asks the watcher synchronously from the main thread. `registerOnBus` may come late,
// as a panel started after the application.
class FakeStatusNotifierWatcher
{
public:
    FakeStatusNotifierWatcher();
    ~FakeStatusNotifierWatcher();
    FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher &) = delete;
    FakeStatusNotifierWatcher &operator=(const FakeStatusNotifierWatcher &) = delete;

    // Takes the watcher's name; false when the bus or the name was not to be had.
    bool registerOnBus();
    // The items registered so far, as "<service><path>" or the service alone, as sent.
    QStringList items() const;

private:
    QThread m_thread;
    FakeStatusNotifierWatcherService *m_service = nullptr;
};
