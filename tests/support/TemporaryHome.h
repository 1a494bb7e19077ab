#pragma once

#include "model/KeychainItems.h"
#include "model/StoreCoordinator.h"
#include "platform/MemoryCredentialStore.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

// A temporary home for the guard's lifetime: the XDG data and config folders point into it (the data
// folder, the stores and the quotes file land there) and the keychain is an in-memory one. The
// settings suites are the test's own (EphemeralDefaults or its files).
class TemporaryHome
{
public:
    TemporaryHome()
        : m_previousData(qgetenv("XDG_DATA_HOME")),
          m_previousConfig(qgetenv("XDG_CONFIG_HOME")),
          m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(dataHome());
        QDir().mkpath(configHome());
        qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
        setCredentialStoreOverride(&credentials);
    }
    ~TemporaryHome()
    {
        setCredentialStoreOverride(nullptr);
        restore("XDG_DATA_HOME", m_hadData, m_previousData);
        restore("XDG_CONFIG_HOME", m_hadConfig, m_previousConfig);
    }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    QString path() const { return m_folder.path(); }
    QString dataHome() const { return m_folder.filePath(QStringLiteral("data")); }
    QString configHome() const { return m_folder.filePath(QStringLiteral("config")); }
    // The application's data folder for coordinators made here.
    QString appData() const { return m_folder.filePath(QStringLiteral("app")); }
    QString storesFolder() const { return appData() + QStringLiteral("/Stores"); }
    // Profile stores in files under `appData()`, retired containers released at the next turn.
    std::unique_ptr<StoreCoordinator> makeStore() const
    {
        StoreCoordinator::Options options;
        options.dataDirectory = appData();
        options.releaseDelayMs = 0;
        return std::make_unique<StoreCoordinator>(options);
    }

    MemoryCredentialStore credentials;

private:
    static void restore(const char *name, bool had, const QByteArray &value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QTemporaryDir m_folder;
    QByteArray m_previousData;
    QByteArray m_previousConfig;
    bool m_hadData;
    bool m_hadConfig;
};
