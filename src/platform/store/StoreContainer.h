#pragma once

#include "RowReader.h"
#include "StoreSchema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class StoreContext;
class StoreError;
class StorePageCheck;

// A cached prepared statement in use. It is reset when the use ends, so no read stays open and
// the statement cache can be trimmed safely meanwhile.
class StatementUse
{
public:
    explicit StatementUse(std::shared_ptr<QSqlQuery> query) : m_query(std::move(query)) {}
    ~StatementUse() { m_query->finish(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

    QSqlQuery &operator*() const { return *m_query; }
    QSqlQuery *operator->() const { return m_query.get(); }

private:
    std::shared_ptr<QSqlQuery> m_query;
};

// One open store: an SQLite file in WAL mode (or an in-memory database) with the schema's tables
// and indexes, its main context and any read-only contexts over it. Everything runs on the thread
// that opened it.
class StoreContainer
{
public:
    enum class Access {
        // Created when missing, migrated and completed to the schema.
        readWrite,
        // An existing store file read as it is: nothing is created, migrated or written, so a
        // missing table stays missing and its reads fail, and a write-ahead log beside it stays as
        // it is. The main context is read-only.
        readExisting,
        // A store file known to be damaged, read for what is still readable in the file alone: no
        // note or check refuses it, its write-ahead log is not read, and nothing is written beside
        // it, not even the note of damage a read finds; nor is a version it names refused, though
        // its tables may differ from the schema's. The main context is read-only.
        salvage,
        // A copy of such a file with its write-ahead log, read as the two hold it: as salvage, but
        // the log is read, and the engine may write its index beside the copy. Never a profile's
        // own file, whose log must stay as it was found.
        salvageCopy,
    };

    // Opens the store at `path`, creating it when missing; an empty path or ":memory:" gives an
    // in-memory store. Throws StoreError when the file cannot be opened (or, to read it as it is,
    // does not exist), was written by a newer schema version, was noted damaged while it was open
    // (see StoreDamageNote), or is found damaged before the engine reads it (see StoreFileCheck),
    // the file and its log left as they were. For a file that
    // exists and holds none of the schema's tables (empty, or cut to nothing), or lacks one of them
    // though written by this schema version, `onFileLackingSchema` is called before anything is
    // written to it, told whether the file holds none of them; what it throws ends the open, the
    // file left as it was.
    // A file missing or empty beside a write-ahead log that holds frames (throws StoreError before
    // the engine sees it: the engine would delete that log, the only copy of the file's data) is
    // refused as well, for every access that reads the log.
    StoreContainer(const StoreSchema &schema, const QString &path, Access access = Access::readWrite,
                   const std::function<void(bool holdsNoTable)> &onFileLackingSchema = {});
    ~StoreContainer();
    StoreContainer(const StoreContainer &) = delete;
    StoreContainer &operator=(const StoreContainer &) = delete;

    static QString inMemoryPath() { return QStringLiteral(":memory:"); }
    // The store file at `path` is missing or empty beside a log that is not: a partial copy, a sync
    // tool or a crash during a move left the file's data in the log alone. Told by sizes alone.
    static bool logBesideEmptyFile(const QString &path);

    const StoreSchema &schema() const { return m_schema; }
    QString path() const { return m_path; }
    bool isInMemory() const { return m_path == inMemoryPath(); }

    StoreContext &mainContext() { return *m_mainContext; }
    // A second context over the last saved state. It can fetch but not insert, delete or save.
    // It must not outlive the container.
    std::unique_ptr<StoreContext> makeReadOnlyContext();

    // The description of the first failure in which the engine found the file damaged; none while
    // it has found none. From then on the store writes nothing, not even when it closes, and the
    // damage is noted beside the file (see StoreDamageNote), so that no later open takes the file
    // for sound.
    const std::optional<QString> &damage() const { return m_damage; }
    void noteDamage(const QString &description);
    // Why the note of the damage could not be written; none when it was, or no damage was found.
    const std::optional<QString> &damageNoteFailure() const { return m_damageNoteFailure; }
    // Called once, when damage is first noted.
    void setOnDamage(std::function<void()> onDamage) { m_onDamage = std::move(onDamage); }
    // Set on an in-memory store put in the place of a profile's file that could not be opened: what
    // it holds is not the profile's data, and no copy of it may pass for that data.
    // What that file held when it failed to open.
    enum class StandInFor {
        // Data, or what could not be read: the file may still hold the profile's data.
        fileHoldingData,
        // Gone, or no table in the file and a log beside it.
        fileHoldingNothing,
        // Missing or empty beside a write-ahead log that holds the data.
        fileWithDataInItsLogAlone,
    };
    void markAsStandIn(StandInFor file)
    {
        m_isStandIn = true;
        m_standInFor = file;
    }
    bool isStandIn() const { return m_isStandIn; }
    // None when the container is no stand-in.
    std::optional<StandInFor> standInFor() const
    {
        return m_isStandIn ? std::optional(m_standInFor) : std::nullopt;
    }
    // A StoreError for a failed driver call, with the engine's code.
    StoreError engineError(const QString &description, const QSqlError &error) const;
    // The same for a failed write: told in the user's words whatever the engine answered.
    StoreError writeError(const QString &description, const QSqlError &error) const;

    // Moves every committed change from the write-ahead log into the store file, empties the log
    // and syncs the file and its folder to the disk, so that the file alone holds the data: what a
    // restore or another wholesale replacement reports as done is there even when the log is lost or
    // the file is copied alone. Nothing for an in-memory store. Throws StoreError when the log cannot
    // be emptied, or was cut (see `logWasCut`).
    void makeFileStandAlone();
    // makeFileStandAlone after a save that holds whatever comes next. A failure that is no damage
    // (another program reading the file, a full disk) leaves the data saved in the log, which is then
    // synced to the disk and which a later checkpoint or the close writes into the file: its
    // description is given, not thrown. Damage and a cut log still throw; a sync to the disk that
    // fails throws UnflushedSaveError, as the data are saved all the same.
    std::optional<QString> makeFileStandAloneUnlessHeldUp();
    // Writes into the file what a held-up makeFileStandAloneUnlessHeldUp, or an earlier run, left in
    // the log, as far as nothing holds it up now, without waiting for readers; called after each save
    // and at the close, until the file stands alone. Never throws.
    void finishOwedStandAlone();

    // True when the write-ahead log on disk no longer holds what this connection committed into it,
    // nor the commits it found there when it opened: the file was cut under the application, even
    // when later commits made it grow back. No checkpoint then writes what is left of the log into
    // the store file.
    bool logWasCut() const;
    // Notes a log found cut as damage (see `damage`), once; called after each commit and at the close,
    // which then leaves the file and its log as they are.
    void noteIfLogWasCut();

    // Checks every page of the file on a thread of its own (see StorePageCheck), and notes damage it
    // finds as a read's (see `damage`) once the answer is back on this thread. Nothing for an
    // in-memory store or one read for salvage.
    void checkPagesInBackground();
    // Waits for that check, and notes damage it found; nothing when none runs.
    void awaitPageCheck();

    // A file found read-only when it was opened and writable now is opened again for writing;
    // nothing otherwise. Called before a save, with no statement running.
    void reopenIfWritableAgain();

    // The connection, for diagnostics such as PRAGMA integrity_check.
    QSqlDatabase database() const { return m_database; }

    // A prepared statement for `sql`, kept for reuse.
    StatementUse prepared(const QString &sql);
    // The same for a save: a statement that cannot be prepared is told as the save's refusal.
    StatementUse preparedForSave(const QString &sql);
    // The rows of the SELECT `sql`, its statement kept for reuse; `operation` names it in errors.
    RowReader readRows(const QString &sql, const QString &operation);

private:
    // Called by the engine after each commit with the number of frames in the write-ahead log.
    static int logCommitted(void *container, sqlite3 *connection, const char *database, int frames);
    void followLogCommit(int frames);
    // Takes the open connection's own handle; throws when the driver gives none.
    void adoptHandle();
    void configure();
    // None when the file holds every table of the schema; else whether it holds none of them.
    std::optional<bool> lacksSchemaTable();
    void createSchema();
    // The stored schema version; throws when a newer build wrote it.
    int checkedSchemaVersion();
    void exec(const QString &sql);
    // The engine's code for a failed driver call.
    int engineCode(const QSqlError &error) const;
    using FailureOf = StoreError (StoreContainer::*)(const QString &, const QSqlError &) const;
    StatementUse prepared(const QString &sql, FailureOf failure);
    // The committed log written into the file and emptied; the engine's refusal when it could not
    // be (another reader, a full disk). Throws for a cut log.
    std::optional<StoreError> checkpointIntoFile();
    // Syncs the file and its folder to the disk; throws StoreError when either fails.
    void syncFileToDisk() const;
    // Syncs the write-ahead log (and its entry in the folder, once made) to the disk, which commits
    // do not while synchronous is NORMAL; throws StoreError when that fails.
    void syncLogToDisk() const;
    // Runs `sync` after a committed save: its failure is thrown as UnflushedSaveError.
    void syncAfterSave(void (StoreContainer::*sync)() const) const;

    StoreSchema m_schema;
    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_database;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    // The connection's own handle, for RowReader.
    sqlite3 *m_sqlite = nullptr;
    QHash<QString, std::shared_ptr<sqlite3_stmt>> m_readStatements;
    std::unique_ptr<StoreContext> m_mainContext;
    std::optional<QString> m_damage;
    std::optional<QString> m_damageNoteFailure;
    std::function<void()> m_onDamage;
    bool m_isStandIn = false;
    StandInFor m_standInFor = StandInFor::fileHoldingData;
    bool m_salvaging = false;
    int m_pageSize = 0;
    // Frames in the write-ahead log as of this connection's last commit, or as the open found them.
    int m_logFrames = 0;
    // The log's round as of then, and whether it was found cut since.
    std::optional<quint32> m_logRound;
    bool m_logCut = false;
    // Data saved to stand alone in the file, or left by an earlier run, that the log still holds (see
    // finishOwedStandAlone).
    bool m_standAloneOwed = false;
    std::unique_ptr<StorePageCheck> m_pageCheck;
};
