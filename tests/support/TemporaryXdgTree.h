#pragma once

#include "model/StoreCoordinator.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/AppDefaults.h"
#include "prefs/Log.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

// A temporary XDG tree (config and data homes) for the guard's lifetime, with the user's settings
// file in it opened as the application's suites, as a real start-up sees them.
class TemporaryXdgTree
{
public:
    TemporaryXdgTree()
        : m_configHome("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config"))),
          m_dataHome("XDG_DATA_HOME", m_root.filePath(QStringLiteral("data")))
    {
    }
    ~TemporaryXdgTree() { setDefaultsOverride(nullptr, nullptr); }
    TemporaryXdgTree(const TemporaryXdgTree &) = delete;
    TemporaryXdgTree &operator=(const TemporaryXdgTree &) = delete;

    QString settingsFile() const { return SettingsFileDefaults::suiteFolder() + QStringLiteral("/settings.json"); }
    QString storesFolder() const { return *StoreCoordinator::defaultAppDataDirectory() + QStringLiteral("/Stores"); }

    // Opens (again) the settings file as both the application's and the standard suite.
    SettingsFileDefaults &openSettings()
    {
        setDefaultsOverride(nullptr, nullptr);
        m_settings = std::make_unique<SettingsFileDefaults>(settingsFile(), Log::io());
        setDefaultsOverride(m_settings.get(), m_settings.get());
        return *m_settings;
    }

private:
    // Sets one environment variable and restores it at the end.
    class Variable
    {
    public:
        Variable(const char *name, const QString &value)
            : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
        {
            qputenv(name, value.toUtf8());
        }
        ~Variable()
        {
            if (m_wasSet)
                qputenv(m_name, m_previous);
            else
                qunsetenv(m_name);
        }
        Variable(const Variable &) = delete;
        Variable &operator=(const Variable &) = delete;

    private:
        const char *m_name;
        bool m_wasSet;
        QByteArray m_previous;
    };

    QTemporaryDir m_root;
    Variable m_configHome;
    Variable m_dataHome;
    std::unique_ptr<SettingsFileDefaults> m_settings;
};
