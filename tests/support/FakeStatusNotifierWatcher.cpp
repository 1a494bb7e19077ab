/*
 * Runs a tray item watcher on a thread and bus connection of its own, so it can answer while the
 * test's thread is blocked. FakeStatusNotifierWatcher owns the thread and hands start and stop
 * over to it with blocking calls, while the service object handles the D-Bus traffic there. The
 * item list is the state both threads touch, and a mutex guards it.
 */
#include "FakeStatusNotifierWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMetaObject>

namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString connectionName = QStringLiteral("tickwell-fake-status-notifier-watcher");

} // namespace

// The object on the bus; lives on the fake's thread.
class FakeStatusNotifierWatcherService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registeredItems() const
    {
        // Bus calls append on the fake's thread while items() reads from the test's thread.
        QMutexLocker lock(&mutex);
        return items;
    }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    mutable QMutex mutex;
    QStringList items;

    bool start()
    {
        // A connection with its own name is separate from the shared session connection, so the
        // watcher is a different peer on the bus from the code under test.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (!bus.isConnected())
            return false;
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                    | QDBusConnection::ExportAllProperties))
            return false;
        return bus.registerService(watcherName);
    }
    void stop()
    {
        // This looks up the connection that start() opened under the same name; it opens no new
        // one.
        QDBusConnection bus(connectionName);
        bus.unregisterService(watcherName);
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(connectionName);
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // An item that names only its path is registered under its sender's name.
        const QString item = service.startsWith(QLatin1Char('/')) ? message.service() + service : service;
        {
            QMutexLocker lock(&mutex);
            items.append(item);
        }
        // Emitted after the lock is released: the mutex is not recursive, so a directly connected
        // slot that reads the items would otherwise deadlock.
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();
};

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher() : m_service(new FakeStatusNotifierWatcherService)
{
    m_service->moveToThread(&m_thread);
    // The service has no parent; it is deleted on its own thread as that thread finishes.
    QObject::connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
    m_thread.start();
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    // Blocking makes sure the name is released before the event loop is told to quit. Called from
    // m_thread itself, this would deadlock.
    QMetaObject::invokeMethod(m_service, &FakeStatusNotifierWatcherService::stop, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool FakeStatusNotifierWatcher::registerOnBus()
{
    bool started = false;
    // The call blocks until start() is done, so its result can be written to a local variable.
    QMetaObject::invokeMethod(m_service, &FakeStatusNotifierWatcherService::start, Qt::BlockingQueuedConnection,
                              &started);
    return started;
}

QStringList FakeStatusNotifierWatcher::items() const
{
    return m_service->registeredItems();
}

#include "FakeStatusNotifierWatcher.moc"
