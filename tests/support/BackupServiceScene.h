#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "backup/BackupService.h"
#include "model/KeychainItems.h"
#include "platform/MemoryCredentialStore.h"
#include "text/UuidText.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>

inline const QDateTime sceneNow(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// The in-memory keychain for the guard's lifetime.
struct KeychainGuard {
    MemoryCredentialStore store;
    KeychainGuard() { setCredentialStoreOverride(&store); }
    ~KeychainGuard() { setCredentialStoreOverride(nullptr); }
    KeychainGuard(const KeychainGuard &) = delete;
    KeychainGuard &operator=(const KeychainGuard &) = delete;
};

// A model on store files in a temporary data folder (or on in-memory stores), an in-memory keychain,
// a fixed clock and the backup service under test.
struct BackupServiceScene {
    // `prepare` gets the data folder before the store opens there.
    explicit BackupServiceScene(bool inMemory = false, LaunchEnvironment launch = {},
                                const std::function<void(const QString &)> &prepare = {})
        : prepared(prepare ? (prepare(dataFolder.path()), true) : false),
          app(AppModel::Options{std::move(launch)},
              StoreCoordinator::Options{inMemory, inMemory ? std::nullopt : std::optional(dataFolder.path()), 0})
    {
    }

    StoreContext &context() { return app.context(); }
    StoreCoordinator &store() { return app.model.store(); }
    QUuid activeID() const { return app.model.activeProfileID(); }
    QString backups() const { return QDir(dataFolder.path()).filePath(QStringLiteral("Backups")); }
    QString profileFolder(const QUuid &id) const { return QDir(backups()).filePath(uuidUpper(id)); }
    QString safetyFolder() const { return QDir(profileFolder(activeID())).filePath(QStringLiteral("Safety")); }

    // The names of the plain files in a folder, sorted.
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dataFolder;
    bool prepared;
    KeychainGuard keychain;
    FixedClock clock{sceneNow};
    AppModelFixture app;
    BackupService service{app.model};
};
