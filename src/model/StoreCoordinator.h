#pragma once

#include "StoreRegistry.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreSchema.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StoreContainer;
class StoreContext;
class StoredProfileSettings;

// Owns the store of the active profile, the profile registry and the containers a switch replaced.
// Each profile's records live in "Stores/<UUID>.store" under the data folder; a file that cannot be
// opened, a write-ahead log whose main file is missing or empty, or a file emptied, missing a table
// or gone while the profile's backups hold records gives an in-memory stand-in and keeps its error in the user's words,
// and leaves the files as they were.
class StoreCoordinator : public QObject
{
    Q_OBJECT

public:
    struct Options {
        bool inMemory = false;
        // The data folder; none uses the XDG data folder named after the bundle id.
        std::optional<QString> dataDirectory;
        int releaseDelayMs = 1000;
        // Whether the profile's backups under the data folder hold records. A store file that holds
        // none of the schema (cut to nothing, emptied) or lacks one of its tables, or is gone, while
        // they do is not opened or made as a new store: it failed to open, and stays as it is for a
        // restore. It reads backups whole, so it runs on a worker thread, beside the launch or the
        // switch: until it answers, the profile runs on its stand-in as one whose file failed to open.
        std::function<bool(const QString &dataFolder, const QUuid &profileID)> backupsHoldRecords = {};
        // Whether the profile has any backup at all: a look into its folder, no file read. Without
        // one, such a file is a new profile's and nothing is read; none given: any profile may have.
        std::function<bool(const QString &dataFolder, const QUuid &profileID)> hasBackups = {};
    };

    explicit StoreCoordinator(const Options &options, QObject *parent = nullptr);
    // Wraps a container made by the caller (tests).
    explicit StoreCoordinator(std::unique_ptr<StoreContainer> container, QObject *parent = nullptr);
    ~StoreCoordinator() override;

    bool isInMemory() const { return m_isInMemory; }
    const std::optional<QString> &appDataDirectory() const { return m_appDataDirectory; }
    StoreRegistry &registry() { return m_registry; }
    const StoreRegistry &registry() const { return m_registry; }
    StoreContext &context() const;
    StoreContainer &container() const { return *m_container; }
    const std::optional<QString> &openError() const { return m_openError; }
    // The start-up could not read the stored registry in full: its value is kept under
    // "storeRegistry.damaged" and the profiles were recovered as far as they could be.
    bool registryWasDamaged() const { return m_registryWasDamaged; }
    qsizetype retiredContainerCount() const { return qsizetype(m_retired.size()); }

    std::optional<QString> storeURL(const StoreProfile &profile) const;
    std::optional<QString> storesDirectory() const;
    static std::optional<QString> defaultAppDataDirectory();

    // Ends what the start-up leaves to the keychain: loads the active profile's credentials (none
    // for a local profile). Await it before reading a token.
    QCoro::Task<> completeStartUp();
    // On a first launch whose settings hold an older own-server connection, moves it to the new
    // profile, whose kind follows, and loads the credentials when that profile is active. Runs
    // after the first window showed, as it waits on the keychain. Ends with whether the profile
    // became an own-server one; false as well when the user connected or removed it meanwhile.
    QCoro::Task<bool> takeOverLegacyConnection();

    // Profile lifecycle. Files, settings and the registry change before the call returns; the
    // keychain's part is the returned task, which the caller awaits.
    // Swaps the store at once; the task ends when the new profile's credentials are loaded.
    QCoro::Task<> switchToProfile(const QUuid &id);
    void renameProfile(const QUuid &id, const QString &name);
    void setProfileKind(SyncProviderKind kind, const QUuid &id);
    // Throws AppError when a store file exists and cannot be removed; then nothing else changes.
    // The task ends when the profile's credentials are deleted.
    QCoro::Task<> deleteProfile(const QUuid &id);
    // How a reset ended: false with why, in the user's words where there are any.
    struct ProfileReset {
        bool done = false;
        std::optional<QString> refusal = std::nullopt;
        explicit operator bool() const { return done; }
    };
    // Ends refused when the new store could not be opened (nothing changed), else done once the
    // profile's credentials are deleted. The files of a store that failed to open are kept as
    // "<name>.damaged", not deleted; when they cannot be moved, nothing changes either.
    QCoro::Task<ProfileReset> resetActiveProfile();
    // Closes every store, then removes every profile's store files, connection settings and keychain
    // items, the stores folder and the registry. An empty in-memory store stays open. The task ends
    // when the keychain items are deleted.
    QCoro::Task<> eraseAllProfiles();

    // While the active store stands in for a file that failed to open: moves that file and its
    // companions aside (kept as "<name>.damaged"), makes a new store in their place, has `fill` put
    // records there and save them, adds the stand-in's settings record of the profile when `fill` put
    // none, and makes it the open store. A failure of any step puts the damaged files back, keeps the
    // stand-in open and is thrown (AppError); a kill after the new store stood whole is finished by
    // the next open. Gives the kept files; `settingsCarried`, when given, tells whether the new store
    // took the stand-in's settings; `logNotWrittenOut`, why a log kept apart from an empty or missing
    // file, holding a whole store, could not be written out as one (in the user's words).
    QStringList replaceDamagedStore(const std::function<void(StoreContext &)> &fill, bool *settingsCarried = nullptr,
                                    std::optional<QString> *logNotWrittenOut = nullptr);
    // The store written out of `log`, a log kept apart from an empty or missing file, when it alone
    // held a whole store; replaceDamagedStore keeps it, named right before the log.
    static QString storeWrittenOutOf(const QString &log) { return log + QStringLiteral(".store"); }

    // The open store file was found damaged by a read, a write or the check of every page made when
    // it opened, which this waits for (see `storeDamaged`), and is still the open store.
    bool hasUnsettledDamage() const;
    // The same without waiting for the check of every page: what a save asks, on the UI thread.
    bool hasDamageFoundSoFar() const;
    // When the open store file was found damaged: puts it aside as a store that failed to open,
    // with an in-memory stand-in and the damage as the open error, leaving the file (and its
    // companions) exactly as they are. False, changing nothing, when it was not found damaged.
    bool standInForDamagedStore();

    // While a stand-in is open: the active profile's settings record as its store file still holds
    // it, read from the file alone, which stays as it is. None when it cannot be read. `valueLost`, when
    // given, tells whether a value in it is the default for one the damage emptied.
    // A switch into such a file reads them on a worker thread (it copies the file with its log), so
    // this waits for that read when it is not done; `awaitSettingsLeftInFile` waits without holding
    // the event loop.
    std::shared_ptr<StoredProfileSettings> settingsLeftInFile(bool *valueLost = nullptr) const;
    QCoro::Task<> awaitSettingsLeftInFile();
    bool isReadingSettingsLeft() const
    {
        return m_settingsLeftRead && m_settingsLeftRead->generation == m_containerGeneration
               && !m_settingsLeftRead->read.isFinished();
    }
    struct SettingsLeft {
        std::shared_ptr<StoredProfileSettings> settings;
        bool valueLost = false; // see settingsLeftInFile
    };
    // While a stand-in is open: what its profile's store file held when it failed to open. None
    // while the open store is no stand-in.
    std::optional<StoreContainer::StandInFor> standInFor() const;

    // While the open stand-in is one whose log was kept apart from an empty or missing file, copies of
    // that log are kept on a worker thread (see `damagedFilesKept`); the open error names them only
    // once they are. Anything that moves, removes or opens the profiles' files waits for them first.
    bool isKeepingCopies() const { return m_keptCopies.has_value(); }
    // What keeping them came to: the names of the copies kept, and why the log itself has none (in
    // the user's words).
    struct LogCopies {
        QStringList kept;
        std::optional<QString> whyLogNotKept;
    };
    // Waits for them on the calling thread; with `generation`, only for those kept behind the stand-in
    // of that count. Without, for the read of the settings left in the file too (see settingsLeftInFile).
    void settleKeptCopies(std::optional<quint64> generation = std::nullopt);
    // Waits for both without holding the event loop.
    QCoro::Task<> awaitKeptCopies();
    // For a quit that waited long enough: the copies still being kept are left to end with the
    // process, unwaited, and what they wrote so far is removed; the log itself stays where it is.
    // True when a copy was left (the process must then end without waiting for its worker).
    bool leaveKeptCopies();

    // The open stand-in is one whose file lacked the schema or was gone, and the read of the
    // profile's backups found no records in them (see `emptiedStoreIsNew`): opens that file as a
    // new store, as a new profile's. False, changing nothing, when the stand-in is no longer that one.
    bool openEmptiedStoreAsNew();

    // Writes `registry()` to the settings file; a failure is reported by registryWriteFailed.
    bool writeRegistry();

signals:
    // The active container was replaced (switch or reset).
    void containerInstalled();
    // The registry changed in memory but could not be written to the settings file.
    void registryWriteFailed();
    // A read or a write of the open store found its file damaged (once per open store). Emitted in
    // the middle of the failing operation: act on it later.
    void storeDamaged();
    // The backups of the profile whose emptied or missing file the open stand-in stands in for hold
    // no records: the file is a new profile's, to open with openEmptiedStoreAsNew.
    void emptiedStoreIsNew();
    // The copies of the log kept apart from the open stand-in's file are kept: the open error names them.
    void damagedFilesKept();

private:
    struct Opened {
        std::unique_ptr<StoreContainer> container;
        std::optional<QString> error;
        // The error holds until the profile's backups are read (see readBackupsBehindStandIn).
        bool backupsUnread = false;
        // The file is empty or missing beside its log, of which copies are to be kept.
        bool logToKeep = false;
    };
    // With `backupsHoldNone`, the profile's backups were read and hold no records.
    Opened openContainer(const StoreProfile &profile, const std::optional<QString> &storesFolder,
                         bool backupsHoldNone = false) const;
    // Reads on a worker thread whether the backups of `profileID`, whose file the open stand-in
    // stands in for, hold records; tells emptiedStoreIsNew when they hold none.
    void readBackupsBehindStandIn(const QUuid &profileID);
    // Starts keeping copies of the log of the active profile, whose file the open stand-in stands in for.
    void keepLogCopiesBehindStandIn();
    // Starts reading the settings the active profile's file holds, which the open stand-in stands in for.
    void readSettingsLeftBehindStandIn();
    std::unique_ptr<StoreContainer> makeInMemoryContainer() const;
    // An empty in-memory store in the place of a file that could not be opened, marked as such
    // and with what that file held.
    std::unique_ptr<StoreContainer> makeStandInContainer(StoreContainer::StandInFor file) const;
    // A store made in the open stand-in's place takes the profile's settings as the stand-in holds
    // them (those last read for the profile, and what the user changed since), not the defaults:
    // puts them into `context` and saves, unless it holds the profile's own. True when it put them.
    bool carryStandInSettings(StoreContext &context);
    // Makes the container the open one, told when its file is found damaged.
    void adoptContainer(std::unique_ptr<StoreContainer> container);
    void installContainer(std::unique_ptr<StoreContainer> container, const std::optional<QString> &openError,
                          const std::optional<QString> &storeURLToDelete);
    static void removeStoreFiles(const std::optional<QString> &storeURL);
    static void moveLegacyStoreFiles(const QString &from, const QString &to);
    StoreRegistry loadOrCreateRegistry(const std::optional<QString> &dataFolder,
                                       const std::optional<QString> &storesFolder);

    struct RetiredContainer {
        QUuid id;
        std::unique_ptr<StoreContainer> container;
        std::optional<QString> storeURLToDelete;
    };

    void releaseRetiredContainer(const QUuid &id);
    // At a launch: retires the store files of `profile` that clearings replaced and an end cut short
    // left on disk, so they go as a replaced file goes; what was kept beside them stays.
    void retireReplacedFilesOf(const StoreProfile &profile);
    // Closes now every retired container of the store file at `path`.
    void releaseRetiredContainersOf(const QString &path);
    static StoreProfile makeProfile(const QString &name, SyncProviderKind kind);
    static QCoro::Task<> clearProfileConnections(QUuid id);
    QCoro::Task<> loadCredentials(QUuid profileID);

    struct RecoveredProfiles {
        QList<StoreProfile> profiles;
        QUuid newest; // the profile whose files changed last
    };
    static RecoveredProfiles recoverProfilesFromStoreFiles(const QString &storesFolder,
                                                           const QList<StoreProfile> &known);

    StoreSchema m_schema;
    bool m_isInMemory = false;
    std::optional<QString> m_appDataDirectory;
    StoreRegistry m_registry;
    std::unique_ptr<StoreContainer> m_container;
    std::optional<QString> m_openError;
    std::function<bool(const QString &, const QUuid &)> m_backupsHoldRecords;
    std::function<bool(const QString &, const QUuid &)> m_hasBackups;
    // Counts the containers made the open one, so that an answer about an earlier one is dropped.
    quint64 m_containerGeneration = 0;
    // The open container's count, when it stands in for a file whose profile's backups hold no records.
    std::optional<quint64> m_emptiedStoreIsNew;
    bool m_registryWasDamaged = false;
    struct KeptCopies {
        QFuture<LogCopies> copies;
        quint64 generation = 0; // of the stand-in they are kept behind
    };
    std::optional<KeptCopies> m_keptCopies;
    struct SettingsRead {
        QFuture<SettingsLeft> read;
        quint64 generation = 0; // of the stand-in whose file is read
    };
    std::optional<SettingsRead> m_settingsLeftRead;
    std::vector<RetiredContainer> m_retired;
    int m_releaseDelayMs = 1000;
    // Set by a first launch until takeOverLegacyConnection has looked for an older server connection.
    struct FirstLaunch {
        QUuid profileID;
        bool migratesLegacyKeys = false;
    };
    std::optional<FirstLaunch> m_firstLaunch;
};
