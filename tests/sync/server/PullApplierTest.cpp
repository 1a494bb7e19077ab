/*
 * Feeds hand-made change pages to PullApplier over a test store and checks what becomes of the
 * records, of their sync rows (server revision, dirty, deletion pending) and of changes that were
 * sent but not answered. ApplyScene holds the store under a fixed clock and time zone; its apply
 * decodes JSON arrays into one batch, runs the applier on it and saves. The record helpers fill in
 * required fields, and UnansweredEdit sets up a push whose answer was lost. That setup has an
 * order: the record is pulled, its values are read as the base, the edit goes in, and only then is
 * the sent change stored.
 */
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "TimeZoneGuard.h"
#include "model/EntryRecovery.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "model/StoredTevraChangeBase.h"
#include "model/StoredTevraKeptRecord.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "platform/store/Predicate.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "sync/server/PullApplier.h"
#include "sync/server/ServerLocalRecords.h"
#include "sync/server/ServerPushData.h"
#include "sync/server/SyncMutation.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

namespace {

// A week after the day the sample records lie on. Being fixed, it lets serverTimestamps compare
// the times the applier fills in exactly.
const QDateTime clockNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

// A profile's store and the batches applied to it the way the pull applies them: tables, apply, save.
struct ApplyScene {
    ApplyScene() : clock(clockNow) {}

    StoreContext &context() const { return host.context(); }
    // Goes through the real decoder, so a test sees a batch as it would come off the wire. A test
    // names just the arrays it cares about; the others are added empty.
    static ChangesResponse batch(QJsonObject arrays)
    {
        for (const char *key : {"clients", "projects", "tasks", "entries", "breaks", "daysOff"}) {
            if (!arrays.contains(QLatin1String(key)))
                arrays.insert(QLatin1String(key), QJsonArray());
        }
        // They complete the page for the decoder; no test here looks at them afterwards.
        arrays.insert("cursor", "c");
        arrays.insert("hasMore", false);
        return ChangesResponse::decode(QJsonDocument(arrays).toJson());
    }
    // The batch is handed over twice. The constructor already reads the store for it, which is
    // where aStoreThatCannotBeReadAppliesNothing sees the error, and apply then works through the
    // same records. It has to outlive both calls, hence the local variable.
    void apply(const QJsonObject &arrays)
    {
        const ChangesResponse pulled = batch(arrays);
        PullApplier(context(), host.profileID, pulled).apply(pulled);
        context().save();
    }
    template <typename T>
    std::shared_ptr<T> local(const QUuid &id) const
    {
        // Null when the record is absent, so a test can compare with nullptr to show that
        // something was not created or is gone.
        const auto found = context().fetch<T>(FetchDescriptor(field("id") == id));
        return found.empty() ? nullptr : found.front();
    }
    std::shared_ptr<StoredTevraSyncRecord> row(SyncRecordKind kind, const QUuid &id) const
    {
        // The key is made of profile, kind and record id, so the row is found without the record
        // itself: it may be deleted here already, or may have been skipped.
        const auto found = context().fetch<StoredTevraSyncRecord>(
            FetchDescriptor(field("id") == StoredTevraSyncRecord::makeID(host.profileID, kind, id)));
        return found.empty() ? nullptr : found.front();
    }
    // Puts a row in place without any push or pull. A rev of 0 stands for a record not known to be
    // on the server, dirty for a change still to be sent, and pending for a deletion still to be
    // sent. The record need not exist.
    void setRow(SyncRecordKind kind, const QUuid &id, qint64 rev, bool dirty, bool pending = false)
    {
        context().insert(StoredTevraSyncRecord::init(host.profileID, kind, id, rev, dirty, pending));
        context().save();
    }
    template <typename T>
    std::shared_ptr<T> insert(std::shared_ptr<T> record)
    {
        // Saved at once, so the record counts as stored before the pull and not as part of it.
        // Tests keep the returned pointer and read the pulled values through it, as the context
        // changes that same object.
        context().insert(record);
        context().save();
        return record;
    }

    // Declaration order is construction order: the clock and the zone are in place before the host
    // makes its store, and are put back only after the host is gone.
    FixedClock clock;
    TimeZoneGuard zone{"Europe/Berlin"};
    TestSyncHost host;
};

// Feed records with the fields the decoder requires, unless given.
QJsonObject withDefaults(const QUuid &id, qint64 rev, QJsonObject fields, const QJsonObject &defaults)
{
    for (auto field = defaults.begin(); field != defaults.end(); ++field) {
        if (!fields.contains(field.key()))
            fields.insert(field.key(), field.value());
    }
    // Upper case on purpose: local keys are made from the QUuid, so a match that compared text
    // would miss them.
    fields.insert("id", uuidUpper(id));
    fields.insert("rev", rev);
    return fields;
}
QJsonObject clientRecord(const QUuid &id, qint64 rev, const QJsonObject &fields = {})
{
    return withDefaults(id, rev, fields, {{"name", "C"}});
}
QJsonObject projectRecord(const QUuid &id, qint64 rev, const QJsonObject &fields = {})
{
    return withDefaults(id, rev, fields, {{"name", "P"}, {"isActive", true}});
}
QJsonObject taskRecord(const QUuid &id, qint64 rev, const QJsonObject &fields = {})
{
    return withDefaults(id, rev, fields, {{"name", "T"}});
}
// With neither a start nor running set, this is an entry of 0 seconds on 3 March, so a test of
// timing has to pass its own fields.
QJsonObject entryRecord(const QUuid &id, qint64 rev, const QJsonObject &fields = {})
{
    return withDefaults(id, rev, fields, {{"spentDate", "2025-03-03"}, {"isRunning", false}, {"seconds", 0}});
}
// Only the day is required. What the applier does about missing times and a missing kind is
// checked in breaksAndDaysOffTakeTheirDefaults.
QJsonObject breakRecord(const QUuid &id, qint64 rev, const QJsonObject &fields = {})
{
    return withDefaults(id, rev, fields, {{"spentDate", "2025-03-03"}});
}
QJsonObject dayOffRecord(const QUuid &id, qint64 rev, const QJsonObject &fields = {})
{
    return withDefaults(id, rev, fields, {{"date", "2025-03-04"}});
}
// A tombstone here is a whole record with deletedAt added, so it still passes the decoder's demand
// for the other fields.
QJsonObject deleted(QJsonObject record)
{
    record.insert("deletedAt", "2025-03-10T11:00:00Z");
    return record;
}
// On 3 March 2025, the default day of the entry and break records. Berlin is an hour ahead of UTC
// then, so the hours used here fall on the same day in both.
QDateTime utc(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, 3), QTime(hour, minute), Qt::UTC);
}

// The projects an edit moves a task or an entry between: 1 holds them first.
QString heldProject(int n)
{
    // The number replaces the last digit, so n must be a single digit; 10 would make the text too
    // long for a UUID. Fixed ids let the data functions name projects before a store exists.
    return uuidUpper(QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-00000000000%1}").arg(n)));
}
// Values read with held carry no rev, so one has to be added before they can be fed back as a
// pulled record.
QJsonObject atRevision(QJsonObject values, qint64 rev)
{
    values.insert("rev", rev);
    return values;
}

// A record of the feed's `array` (on project 1 where it has one, projects 1 to 3 held), edited here
// with `fields` and sent on revision 1 without an answer: its row clean, the change kept until
// answered, with the values it started from.
struct UnansweredEdit {
    // The base must be read before the edit goes in and the sent change made after it; swapped,
    // both would hold the same values and there would be no edited field to settle.
    UnansweredEdit(ApplyScene &scene, const QString &array, SyncRecordKind recordKind, const QJsonObject &fields)
        : s(scene), kind(recordKind)
    {
        QJsonArray projects;
        for (int n = 1; n <= 3; ++n)
            projects.append(projectRecord(QUuid::fromString(heldProject(n)), 1));
        // All six are built, but only the one for the given array is used. The text values start
        // as "Made", so "A's" and "B's" are changes for each kind.
        const QHash<QString, QJsonObject> made{
            {"clients", clientRecord(id, 1, {{"name", "Made"}})},
            {"projects", projectRecord(id, 1, {{"name", "Made"}})},
            {"tasks", taskRecord(id, 1, {{"name", "Made"}, {"projectId", heldProject(1)}})},
            {"entries", entryRecord(id, 1, {{"notes", "Made"}, {"projectId", heldProject(1)}})},
            {"breaks", breakRecord(id, 1, {{"notes", "Made"}, {"kind", "lunch"}})},
            {"daysOff", dayOffRecord(id, 1, {{"secondsOff", 14400}})},
        };
        // A QJsonObject keeps one value per key, so for "projects" the second pair takes the place
        // of the first and the store holds just the project being edited.
        s.apply({{"projects", projects}, {array, QJsonArray{made.value(array)}}});
        // Read back from the store instead of copied from the feed record, so that it has the form
        // a push gives it, defaults included. Otherwise fields nobody touched could look edited.
        before = held();
        QJsonObject edited = before;
        for (auto field = fields.begin(); field != fields.end(); ++field)
            edited.insert(field.key(), field.value());
        // The edit comes in as a feed on the same revision. A clean row takes pulled values, so
        // the record changes while its row stays clean at 1, just as after a push that was sent.
        s.apply({{array, QJsonArray{atRevision(edited, 1)}}});
        sent = held();
        const QString rowID = StoredTevraSyncRecord::makeID(s.host.profileID, kind, id);
        // The values the edit started from, under the row's key. Comparing them with the sent
        // change tells which fields were edited, and comparing them with the feed tells whether
        // the server still holds the old value.
        s.context().insert(StoredTevraChangeBase::init(
            rowID, s.host.profileID, QString::fromUtf8(QJsonDocument(before).toJson(QJsonDocument::Compact))));
        // Made from the record as it is now, so it carries the edited values, on base revision 1.
        // It is stored as text, the form in which a sent change is kept until answered.
        const auto mutation = SyncMutation::ofRecord(kind, id, std::optional<qint64>(1), pushData(*local()));
        s.context().insert(StoredTevraSentChange::init(rowID, s.host.profileID, mutation.toText()));
        s.context().save();
    }
    // Null if the record is gone; held dereferences the result, so call it only while the record
    // exists.
    std::shared_ptr<Record> local() const { return fetchLocalRecords(s.context(), kind, {id}).value(id); }
    // The record as a push sends it.
    QJsonObject held() const { return SyncMutation::dataJson(pushData(*local())); }
    // Settled by a feed holding `pulled` at revision 2: clean at those values, or `expected` going
    // out again on them.
    void verifySettled(const QJsonObject &pulled, const QJsonObject &expected) const
    {
        // The two arguments differ exactly when part of the edit has to be sent again, so the
        // flags below follow from them and a test need not pass them.
        const bool goesOut = expected != pulled;
        QCOMPARE(held(), expected);
        const auto row = s.row(kind, id);
        // The row takes the pulled revision in both outcomes. An edit going out again on base 1
        // would be behind the server's record at 2.
        QCOMPARE(row->serverRev(), 2);
        QCOMPARE(row->isDirty(), goesOut);
        // Settled means that no sent change is left, also when the edit goes out again: it is then
        // an ordinary unsent change.
        QCOMPARE(s.context().fetchCount<StoredTevraSentChange>(), 0);
        const auto bases = s.context().fetch<StoredTevraChangeBase>();
        // A base is kept only beside a change that is still to be sent. It then holds the pulled
        // values and no longer the first ones, so the next comparison starts from what the server
        // has.
        QCOMPARE(bases.size(), std::size_t(goesOut ? 1 : 0));
        if (goesOut)
            QCOMPARE(QJsonDocument::fromJson(bases.front()->dataJSON().toUtf8()).object(), pulled);
    }

    ApplyScene &s;
    SyncRecordKind kind;
    // Set before the constructor body runs, which already builds the record and its keys from it.
    QUuid id = QUuid::createUuid();
    QJsonObject before, sent;
};

} // namespace

class PullApplierTest : public QObject
{
    Q_OBJECT

private slots:
    void recordsThatCannotBeAppliedAreSkipped_data()
    {
        // Each row holds one record that gets through the decoder or is passed over quietly, and
        // the log line expected for it.
        QTest::addColumn<QJsonObject>("arrays");
        QTest::addColumn<QString>("logLine");
        const QString id = QStringLiteral("7A1C0A9E-7E0B-4C3F-9C2B-1F6C2D9E0A11");
        // An empty log line marks the one case that leaves nothing at all: a sync row's key is
        // made from a QUuid, and "x-1" gives none.
        QTest::newRow("client id that is not a UUID")
            << QJsonObject{{"clients", QJsonArray{QJsonObject{{"id", "x-1"}, {"rev", 1}, {"name", "C"}}}}} << QString();
        QTest::newRow("entry day") << QJsonObject{{"entries", QJsonArray{QJsonObject{{"id", id},
                                                                                     {"rev", 1},
                                                                                     {"spentDate", "yesterday"},
                                                                                     {"isRunning", false},
                                                                                     {"seconds", 0}}}}}
                                   << "Skipping entry " + id + " with unparseable spentDate 'yesterday'";
        // Well formed but with a month 13, so checking the shape of the text alone would not be
        // enough.
        QTest::newRow("break day") << QJsonObject{{"breaks", QJsonArray{QJsonObject{
                                                                 {"id", id}, {"rev", 1}, {"spentDate", "2025-13-01"}}}}}
                                   << "Skipping break " + id + " with unparseable spentDate '2025-13-01'";
        QTest::newRow("day-off date") << QJsonObject{{"daysOff", QJsonArray{QJsonObject{
                                                                     {"id", id}, {"rev", 1}, {"date", "03/04/2025"}}}}}
                                      << "Skipping day off " + id + " with unparseable date '03/04/2025'";
        // The "nil" in the message stands for the missing projectId. Only a new task needs one; a
        // task already stored keeps its project, as
        // aTaskKeepsItsProjectOrGoesWithItsDeletedProject shows.
        QTest::newRow("new task without a project")
            << QJsonObject{{"tasks", QJsonArray{QJsonObject{{"id", id}, {"rev", 1}, {"name", "T"}}}}}
            << "Skipping task " + id + ": its project nil is not in the batch or the store";
    }
    void recordsThatCannotBeAppliedAreSkipped()
    {
        QFETCH(QJsonObject, arrays);
        QFETCH(QString, logLine);
        ApplyScene s;
        LogCapture log;
        s.apply(arrays);
        // Counts cannot be negative, so a sum of 0 means that none of these types got a record.
        QCOMPARE(s.context().fetchCount<StoredClient>() + s.context().fetchCount<StoredTask>()
                     + s.context().fetchCount<StoredEntry>() + s.context().fetchCount<StoredBreak>()
                     + s.context().fetchCount<StoredDayOff>(),
                 0);
        if (logLine.isEmpty()) {
            QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
            QCOMPARE(log.lines().size(), 0);
        } else {
            // A clean row at revision 0 that a valid form of the record finds later.
            const auto rows = s.context().fetch<StoredTevraSyncRecord>();
            QCOMPARE(rows.size(), size_t(1));
            QCOMPARE(rows.front()->serverRev(), 0);
            QVERIFY(!rows.front()->isDirty());
            QVERIFY2(log.contains(logLine), qPrintable(log.allText()));
        }
    }

    void upperCaseIDsFindRowsKeptUnderLowerCaseKeys()
    {
        ApplyScene s;
        // The client and its row exist at revision 2 before the feed names the same id in upper
        // case. Were ids matched as text, a second client and a second row would appear, which the
        // two counts of 1 rule out.
        const auto client = s.insert(StoredClient::init(QStringLiteral("Old"), std::nullopt, QUuid::createUuid()));
        s.setRow(SyncRecordKind::client, client->id(), 2, false);
        s.apply({{"clients", QJsonArray{clientRecord(client->id(), 3, {{"name", "New"}})}}});
        QCOMPARE(s.context().fetchCount<StoredClient>(), 1);
        QCOMPARE(client->name(), QStringLiteral("New"));
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 1);
        QCOMPARE(s.row(SyncRecordKind::client, client->id())->serverRev(), 3);
    }

    void conflictRule_data()
    {
        // Only the dirty flag decides whose values stay; the revisions do not. A dirty row at 3
        // with a pull at 5 ends at 5, still dirty, with the name "Local". A clean row at 4 with a
        // pull at 2 ends at 2 with the name "Pulled".
        QTest::addColumn<qint64>("serverRev");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<qint64>("pulledRev");
        QTest::addColumn<bool>("keepsLocal");
        QTest::newRow("dirty at revision 3, pulled 5: local values stay") << qint64(3) << true << qint64(5) << true;
        // A dirty row at 0 may be held by the server already (a crash before the push's results
        // were saved): its edit still goes out.
        QTest::newRow("dirty at revision 0: local values stay") << qint64(0) << true << qint64(5) << true;
        QTest::newRow("clean: pulled values win") << qint64(4) << false << qint64(5) << false;
        QTest::newRow("clean, older revision: still applied") << qint64(4) << false << qint64(2) << false;
    }
    void conflictRule()
    {
        QFETCH(qint64, serverRev);
        QFETCH(bool, dirty);
        QFETCH(qint64, pulledRev);
        QFETCH(bool, keepsLocal);
        ApplyScene s;
        // The local client has the code "L" and the pulled record has none, so the test also shows
        // that a field missing from the feed clears the local one when the pull wins.
        const auto client =
            s.insert(StoredClient::init(QStringLiteral("Local"), QStringLiteral("L"), QUuid::createUuid()));
        s.setRow(SyncRecordKind::client, client->id(), serverRev, dirty);
        s.apply({{"clients", QJsonArray{clientRecord(client->id(), pulledRev, {{"name", "Pulled"}})}}});
        const auto row = s.row(SyncRecordKind::client, client->id());
        // Taken over even when the local values stay, because the kept edit has to go out on the
        // revision the server is at now.
        QCOMPARE(row->serverRev(), pulledRev);
        QCOMPARE(row->isDirty(), keepsLocal);
        QCOMPARE(client->name(), keepsLocal ? QStringLiteral("Local") : QStringLiteral("Pulled"));
        QCOMPARE(client->code(), keepsLocal ? std::optional<QString>(QStringLiteral("L")) : std::nullopt);
    }

    // An edit of one field sent without an answer, then a feed that shows: the edit beside another
    // device's write of another field (arrived); another value in the edited field (written over);
    // the edited field as it was beside another field written (never arrived: it goes out again on
    // the pulled revision, over those values); or the record as it was (put back elsewhere). Only a
    // replaced entry's edit is kept for recovery.
    void anUnansweredEditIsSettledByTheFieldItAltered_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("editedKey");
        QTest::addColumn<QJsonValue>("sentValue");
        QTest::addColumn<QJsonValue>("otherValue");
        QTest::addColumn<QString>("writtenKey");
        QTest::addColumn<QJsonValue>("writtenValue");
        QTest::addColumn<QString>("feed");
        const QString otherProject = heldProject(2);
        // For each kind: the field edited here with its sent value and a rival value, then a
        // second field that another device writes. The second one must be free to change without
        // the first; fields that belong together have their own test further down.
        const struct {
            const char *array;
            SyncRecordKind kind;
            const char *editedKey;
            QJsonValue sent, other;
            const char *writtenKey;
            QJsonValue written;
        } kinds[] = {
            {"clients", SyncRecordKind::client, "name", "A's", "B's", "code", "B"},
            {"projects", SyncRecordKind::project, "name", "A's", "B's", "colorHex", "#336699"},
            {"tasks", SyncRecordKind::task, "name", "A's", "B's", "projectId", otherProject},
            {"entries", SyncRecordKind::entry, "notes", "A's", "B's", "fromHome", true},
            {"breaks", SyncRecordKind::break_, "notes", "A's", "B's", "kind", "travel"},
            {"daysOff", SyncRecordKind::dayOff, "secondsOff", 36000, 7200, "date", "2025-03-06"},
        };
        // Six kinds with four feeds each give 24 rows, named for instance "tasks, put back".
        for (const auto &kind : kinds) {
            for (const char *feed : {"arrived", "written over", "never arrived", "put back"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind.array), QLatin1String(feed))))
                    << QString::fromLatin1(kind.array) << int(kind.kind) << QString::fromLatin1(kind.editedKey)
                    << kind.sent << kind.other << QString::fromLatin1(kind.writtenKey) << kind.written
                    << QString::fromLatin1(feed);
        }
    }
    void anUnansweredEditIsSettledByTheFieldItAltered()
    {
        QFETCH(QString, array);
        QFETCH(int, kind);
        QFETCH(QString, editedKey);
        QFETCH(QJsonValue, sentValue);
        QFETCH(QJsonValue, otherValue);
        QFETCH(QString, writtenKey);
        QFETCH(QJsonValue, writtenValue);
        QFETCH(QString, feed);
        ApplyScene s;
        const auto recordKind = SyncRecordKind(kind);
        const UnansweredEdit edit(s, array, recordKind, {{editedKey, sentValue}});
        // Makes sure that the edit reached the record. Had the applier turned it down, before and
        // sent would be equal and the cases below would prove nothing.
        QCOMPARE(edit.sent.value(editedKey), sentValue);

        // For an entry with notes "Made" edited to "A's": arrived gives "A's" with fromHome true,
        // written over gives "B's", never arrived gives "Made" with fromHome true, and put back
        // gives the first values unchanged, only at revision 2.
        QJsonObject pulled = feed == QLatin1String("arrived") ? edit.sent : edit.before;
        if (feed == QLatin1String("written over"))
            pulled.insert(editedKey, otherValue);
        else if (feed != QLatin1String("put back"))
            pulled.insert(writtenKey, writtenValue);
        s.apply({{array, QJsonArray{atRevision(pulled, 2)}}});

        // The feed shows the old value in the edited field and a new one elsewhere, so the
        // server's newer revision came from another device. The result joins both: for the entry,
        // notes "A's" and fromHome true.
        const bool goesOut = feed == QLatin1String("never arrived");
        QJsonObject expected = pulled;
        if (goesOut)
            expected.insert(editedKey, sentValue);
        // The change that goes out again is based on the pulled values.
        edit.verifySettled(pulled, expected);
        // An edit that arrived or goes out again is not lost, so no copy is kept for it. Other
        // kinds get no copy even when replaced.
        const bool kept = recordKind == SyncRecordKind::entry
                          && (feed == QLatin1String("written over") || feed == QLatin1String("put back"));
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), kept ? 1 : 0);
    }

    // An edit of two fields sent without an answer, then a feed that holds each field as sent, as
    // the edit found it, or at another value. Both as sent: arrived. One at another value: written
    // over, the feed stands. One as sent beside one as found (the same value written elsewhere, the
    // edit never arrived): nothing was written over, and the field as found goes out again, alone.
    // Both as found: put back elsewhere, which stands. Only a replaced entry's edit is kept for
    // recovery, without a field the feed holds as sent.
    void anUnansweredEditOfTwoFieldsIsSettledByWhatEachHolds_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonArray>("sentValues");
        QTest::addColumn<QJsonArray>("otherValues");
        QTest::addColumn<QStringList>("feed");
        // The two fields are edited in one change. The values in other match neither the sent ones
        // nor those the record was made with, so the three states cannot be confused.
        const struct {
            const char *array;
            SyncRecordKind kind;
            const char *keys[2];
            QJsonValue sent[2], other[2];
        } kinds[] = {
            {"clients", SyncRecordKind::client, {"name", "code"}, {"A's", "ACME"}, {"B's", "ZZ"}},
            {"projects", SyncRecordKind::project, {"name", "colorHex"}, {"A's", "#FF0000"}, {"B's", "#336699"}},
            {"tasks", SyncRecordKind::task, {"name", "projectId"}, {"A's", heldProject(2)}, {"B's", heldProject(3)}},
            {"entries", SyncRecordKind::entry, {"notes", "projectId"}, {"A's", heldProject(2)},
             {"B's", heldProject(3)}},
            {"breaks", SyncRecordKind::break_, {"notes", "kind"}, {"A's", "travel"}, {"B's", "medical"}},
            {"daysOff", SyncRecordKind::dayOff, {"secondsOff", "date"}, {36000, "2025-03-06"}, {7200, "2025-03-07"}},
        };
        // Two fields in three states give nine rows for each kind, 54 in all.
        const QStringList states{"sent", "found", "other"};
        for (const auto &kind : kinds) {
            for (const QString &first : states) {
                for (const QString &second : states)
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2 %3, %4 %5")
                                                 .arg(QLatin1String(kind.array), QLatin1String(kind.keys[0]), first,
                                                      QLatin1String(kind.keys[1]), second)))
                        << QString::fromLatin1(kind.array) << int(kind.kind)
                        << QStringList{QString::fromLatin1(kind.keys[0]), QString::fromLatin1(kind.keys[1])}
                        << QJsonArray{kind.sent[0], kind.sent[1]} << QJsonArray{kind.other[0], kind.other[1]}
                        << QStringList{first, second};
            }
        }
    }
    void anUnansweredEditOfTwoFieldsIsSettledByWhatEachHolds()
    {
        QFETCH(QString, array);
        QFETCH(int, kind);
        QFETCH(QStringList, keys);
        QFETCH(QJsonArray, sentValues);
        QFETCH(QJsonArray, otherValues);
        QFETCH(QStringList, feed);
        ApplyScene s;
        const auto recordKind = SyncRecordKind(kind);
        const UnansweredEdit edit(s, array, recordKind, {{keys[0], sentValues[0]}, {keys[1], sentValues[1]}});
        // Both edits must have landed before the feed is built; otherwise "sent" and "found" would
        // be the same value.
        QCOMPARE(edit.sent.value(keys[0]), sentValues[0]);
        QCOMPARE(edit.sent.value(keys[1]), sentValues[1]);

        // Starts from the values before the edit, so a field in state "found" needs no change. For
        // clients, "sent" and "found" give the name "A's" beside the code as it was made.
        QJsonObject pulled = edit.before;
        for (int field = 0; field < 2; ++field) {
            if (feed[field] != QLatin1String("found"))
                pulled.insert(keys[field], (feed[field] == QLatin1String("sent") ? sentValues : otherValues)[field]);
        }
        s.apply({{array, QJsonArray{atRevision(pulled, 2)}}});

        // True for two of the nine rows: one field as sent, the other as found. A single "other"
        // is enough to let the feed stand.
        const bool goesOut = !feed.contains(QStringLiteral("other")) && feed.contains(QStringLiteral("sent"))
                             && feed.contains(QStringLiteral("found"));
        // When it goes out, the expected record is the whole edit: one field already equals the
        // feed, the other is put back over it. As the base becomes the pulled values, only that
        // second field counts as changed.
        edit.verifySettled(pulled, goesOut ? edit.sent : pulled);
        const bool arrived = feed.count(QStringLiteral("sent")) == 2;
        // Of the nine entry rows one arrived and two go out again, which leaves six with a copy:
        // the five that contain "other", and both as found.
        const bool kept = recordKind == SyncRecordKind::entry && !arrived && !goesOut;
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), kept ? 1 : 0);
        if (kept) {
            // Only what the server does not hold as sent is kept to restore; the rest is noted as
            // held, for the list to tell the change was replaced in part.
            QStringList notHeld, held;
            // The recovery copy says "project" where the record says "projectId". The project
            // comes first since the lists are compared in order. With the notes as sent and the
            // project at another value, held is notes and changed is project.
            for (const auto &[name, key] : {std::pair{"project", "projectId"}, std::pair{"notes", "notes"}}) {
                (feed[keys.indexOf(QLatin1String(key))] == QLatin1String("sent") ? held : notHeld)
                    .append(QLatin1String(name));
            }
            const auto contents = s.context().fetch<StoredRecoverableEntry>().front()->contents();
            QCOMPARE(contents.changed, std::optional<QStringList>(notHeld));
            QCOMPARE(contents.held, held);
        }
    }

    // An edit sent without an answer, then a feed where another device wrote a field that goes with
    // the edited one (a break's end beside its start, an entry's project beside its task) and left
    // the edited one as it was: the two cannot be joined into one record, so the feed stands, and an
    // entry's edit is kept for recovery. Joined, the break ends before it starts, and the entry names a
    // task of another project.
    void anUnansweredEditIsNotJoinedWithAWriteOfAFieldThatGoesWithIt_data()
    {
        // The columns are the record as made, the fields edited here and the fields written
        // elsewhere, each given as a whole object because a case may touch more than one.
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonObject>("made");
        QTest::addColumn<QJsonObject>("sentFields");
        QTest::addColumn<QJsonObject>("writtenFields");
        // Two projects and a task of the first one. The test body spells out the same three ids,
        // so a change here has to be made there too.
        const QString home = uuidUpper(QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-000000000001}")));
        const QString other = uuidUpper(QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-000000000002}")));
        const QString homeTask = uuidUpper(QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-000000000003}")));
        // The break runs from 12:00 to 12:30. Here its start moves to 12:20, elsewhere its end
        // moves to 12:10; joined it would run from 12:20 to 12:10. The feed's 12:00 to 12:10
        // stands.
        QTest::newRow("break: start moved past the end written elsewhere")
            << "breaks" << int(SyncRecordKind::break_)
            << QJsonObject{{"startedAt", "2025-03-03T12:00:00Z"}, {"endedAt", "2025-03-03T12:30:00Z"}, {"kind", "lunch"}}
            << QJsonObject{{"startedAt", "2025-03-03T12:20:00Z"}} << QJsonObject{{"endedAt", "2025-03-03T12:10:00Z"}};
        QTest::newRow("entry: task chosen, moved to another project elsewhere")
            << "entries" << int(SyncRecordKind::entry) << QJsonObject{{"projectId", home}}
            << QJsonObject{{"taskId", homeTask}} << QJsonObject{{"projectId", other}};
        // The case above turned round: now the feed brings the task and the edit here brings the
        // project, so it must not matter which side wrote which of the two.
        QTest::newRow("entry: moved to another project, a task chosen elsewhere")
            << "entries" << int(SyncRecordKind::entry) << QJsonObject{{"projectId", home}}
            << QJsonObject{{"projectId", other}} << QJsonObject{{"taskId", homeTask}};
    }
    void anUnansweredEditIsNotJoinedWithAWriteOfAFieldThatGoesWithIt()
    {
        QFETCH(QString, array);
        QFETCH(int, kind);
        QFETCH(QJsonObject, made);
        QFETCH(QJsonObject, sentFields);
        QFETCH(QJsonObject, writtenFields);
        ApplyScene s;
        const auto recordKind = SyncRecordKind(kind);
        const QUuid id = QUuid::createUuid();
        const QString rowID = StoredTevraSyncRecord::makeID(s.host.profileID, recordKind, id);
        const QUuid home = QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-000000000001}"));
        const QUuid other = QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-000000000002}"));
        const QUuid homeTask = QUuid::fromString(QStringLiteral("{6f4e2a10-0000-4000-8000-000000000003}"));
        // Reads the record as a push would send it, at the time of the call; the record has to
        // exist.
        const auto held = [&] {
            return SyncMutation::dataJson(pushData(*fetchLocalRecords(s.context(), recordKind, {id}).value(id)));
        };
        // Sets rev last, so the revision passed in is the one the feed record carries.
        const auto with = [](QJsonObject values, const QJsonObject &fields, qint64 rev) {
            for (auto field = fields.begin(); field != fields.end(); ++field)
                values.insert(field.key(), field.value());
            values.insert("rev", rev);
            return values;
        };
        const QJsonObject record = array == QLatin1String("breaks") ? breakRecord(id, 1, made) : entryRecord(id, 1, made);
        // The projects and the task come in the same batch as the record, so that its references
        // can be resolved. A break simply does not use them.
        s.apply({{"projects", QJsonArray{projectRecord(home, 1), projectRecord(other, 1)}},
                 {"tasks", QJsonArray{taskRecord(homeTask, 1, {{"projectId", uuidUpper(home)}})}},
                 {array, QJsonArray{record}}});
        // Taken before the edit is applied: it serves both as the stored base and as the ground
        // for the feed, which must not show the edit.
        const QJsonObject before = held();
        // The edit as this device made and sent it: its row clean, the change kept until answered.
        s.apply({{array, QJsonArray{with(before, sentFields, 1)}}});
        s.context().insert(StoredTevraChangeBase::init(
            rowID, s.host.profileID, QString::fromUtf8(QJsonDocument(before).toJson(QJsonDocument::Compact))));
        s.context().insert(StoredTevraSentChange::init(
            rowID, s.host.profileID,
            SyncMutation::ofRecord(recordKind, id, std::optional<qint64>(1),
                                   pushData(*fetchLocalRecords(s.context(), recordKind, {id}).value(id)))
                .toText()));
        s.context().save();

        // Built on the values before the edit, so the edited field is unchanged at revision 2
        // beside the newly written one. For independent fields this would send the edit out again.
        const QJsonObject pulled = with(before, writtenFields, 2);
        s.apply({{array, QJsonArray{pulled}}});

        QJsonObject expected = pulled;
        // held returns no rev, so it has to go before the two can be compared.
        expected.remove("rev");
        QCOMPARE(held(), expected);
        QVERIFY2(!s.row(recordKind, id)->isDirty(), "a joined record goes out to the server");
        // The feed's project and task are both in the store, so no reference may be left waiting
        // or marked to be cleared on the server.
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), recordKind == SyncRecordKind::entry ? 1 : 0);
    }

    void aChangeOfARecordDeletedHereKeepsTheDeletionPending()
    {
        ApplyScene s;
        const QUuid id = QUuid::createUuid();
        // The entry was deleted here and only its row is left, dirty and with the deletion
        // pending. There is no entry in the store for the feed to change.
        s.setRow(SyncRecordKind::entry, id, 4, true, true);
        s.apply({{"entries", QJsonArray{entryRecord(id, 6, {{"notes", "edited elsewhere"}})}}});
        // The edit from elsewhere must not bring the entry back. Its revision 6 is still taken
        // over, because the deletion has to go out on what the server holds now, not on 4.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 0);
        const auto row = s.row(SyncRecordKind::entry, id);
        QCOMPARE(row->serverRev(), 6);
        QVERIFY(row->isDirty());
        QVERIFY(row->isDeletionPending());
    }

    void referencesResolveWithinTheBatch()
    {
        ApplyScene s;
        LogCapture log;
        const QUuid client = QUuid::createUuid(), project = QUuid::createUuid(), other = QUuid::createUuid();
        const QUuid task = QUuid::createUuid(), foreignTask = QUuid::createUuid();
        const QUuid entry = QUuid::createUuid(), orphan = QUuid::createUuid();
        // Ids are written in both cases to show that references are matched by value. The second
        // project names a client that nobody holds, and the orphan entry names a task that belongs
        // to that second project.
        s.apply({{"clients", QJsonArray{clientRecord(client, 1)}},
                 {"projects", QJsonArray{projectRecord(project, 2, {{"clientId", uuidLower(client)}}),
                                         projectRecord(other, 3, {{"clientId", uuidUpper(QUuid::createUuid())}})}},
                 {"tasks", QJsonArray{taskRecord(task, 4, {{"projectId", uuidUpper(project)}}),
                                      taskRecord(foreignTask, 5, {{"projectId", uuidUpper(other)}})}},
                 {"entries",
                  QJsonArray{entryRecord(entry, 6, {{"projectId", uuidUpper(project)}, {"taskId", uuidUpper(task)}}),
                             entryRecord(orphan, 7,
                                         {{"projectId", uuidUpper(project)}, {"taskId", uuidLower(foreignTask)}})}}});
        QCOMPARE(s.local<StoredProject>(project)->client(), s.local<StoredClient>(client));
        // An unknown client does not stop the project from being applied; it just has no client.
        QCOMPARE(s.local<StoredProject>(other)->client(), nullptr);
        QCOMPARE(s.local<StoredTask>(task)->project(), s.local<StoredProject>(project));
        QCOMPARE(s.local<StoredEntry>(entry)->task(), s.local<StoredTask>(task));
        // Only the task is dropped. The entry keeps its project, since that reference is good by
        // itself.
        QCOMPARE(s.local<StoredEntry>(orphan)->task(), nullptr);
        QCOMPARE(s.local<StoredEntry>(orphan)->project(), s.local<StoredProject>(project));
        QVERIFY(log.contains("Entry " + uuidUpper(orphan) + " names task " + uuidUpper(foreignTask)
                             + " outside its project; dropping the task"));
        // One line only: the project's unknown client is passed over without a message.
        QCOMPARE(log.lines().size(), 1);
    }

    // A task the feed shows live on a project it deletes is one a server kept past the deletion: it
    // goes as the project did, here and, told by this device, on the server.
    void aTaskKeepsItsProjectOrGoesWithItsDeletedProject()
    {
        ApplyScene s;
        LogCapture log;
        const auto project =
            s.insert(StoredProject::init(QUuid::createUuid(), "P", std::nullopt, nullptr, true, std::nullopt));
        // This task is stored with a project, and the feed's record for it has no projectId. For a
        // known task that means no news about the project, not that it lost it.
        const auto kept = s.insert(StoredTask::init(QUuid::createUuid(), "Old", project));
        const QUuid gone = QUuid::createUuid(), deletedProject = QUuid::createUuid();
        // The project comes twice in one batch, live at 1 and deleted at 2, as when two pages are
        // gathered. The task that names it therefore has to be judged by the project's last state.
        s.apply({{"projects", QJsonArray{projectRecord(deletedProject, 1), deleted(projectRecord(deletedProject, 2))}},
                 {"tasks", QJsonArray{taskRecord(kept->id(), 3, {{"name", "New"}}),
                                      taskRecord(gone, 4, {{"projectId", uuidUpper(deletedProject)}})}}});
        QCOMPARE(kept->name(), QStringLiteral("New"));
        QCOMPARE(kept->project(), project);
        QCOMPARE(s.local<StoredTask>(gone), nullptr);
        // The row is there without a task ever having been stored. Dirty with the deletion
        // pending, at the task's own revision 4, it is what makes the next push delete the task on
        // the server.
        const auto row = s.row(SyncRecordKind::task, gone);
        QVERIFY(row);
        QVERIFY(row->isDeletionPending());
        QVERIFY(row->isDirty());
        QCOMPARE(row->serverRev(), 4);
        QVERIFY(log.lines().isEmpty());
    }

    // The server is told of the tasks the deletion takes here (the one it never held just loses its
    // row), and of the references it clears here, in case it keeps them.
    void deletingAProjectTakesItsTasksAndTellsTheServer()
    {
        ApplyScene s;
        const auto project =
            s.insert(StoredProject::init(QUuid::createUuid(), "P", std::nullopt, nullptr, true, std::nullopt));
        const auto first = s.insert(StoredTask::init(QUuid::createUuid(), "A", project));
        const auto second = s.insert(StoredTask::init(QUuid::createUuid(), "B", project));
        auto entry = StoredEntry::init(QUuid::createUuid(), "2025-03-03", utc(9), utc(10));
        entry->setProject(project);
        entry->setTask(first);
        s.insert(entry);
        // The rows set up the different cases: the first task is known and unchanged, the second
        // is known with an unsent edit, the third, at revision 0, was never on the server.
        s.setRow(SyncRecordKind::project, project->id(), 1, false);
        s.setRow(SyncRecordKind::task, first->id(), 2, false);
        s.setRow(SyncRecordKind::task, second->id(), 3, true);
        const auto third = s.insert(StoredTask::init(QUuid::createUuid(), "C", project));
        s.setRow(SyncRecordKind::task, third->id(), 0, true);
        s.setRow(SyncRecordKind::entry, entry->id(), 4, false);
        // Only the project is deleted by this feed; what happens to its tasks and to the entry has
        // to follow from that here.
        s.apply({{"projects", QJsonArray{deleted(projectRecord(project->id(), 5))}}});
        QCOMPARE(s.context().fetchCount<StoredProject>(), 0);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 0);
        // The entry outlives its project and task; only its two references are cleared.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);
        QCOMPARE(entry->project(), nullptr);
        QCOMPARE(entry->task(), nullptr);
        // What is left are the rows of the entry and of the first two tasks. The project's row
        // goes with its deletion, and the third task has nothing to tell the server.
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 3);
        // Clearing the references does not make the entry dirty. They are told to the server
        // through the pending references below, one for each field.
        QVERIFY(!s.row(SyncRecordKind::entry, entry->id())->isDirty());
        // The unsent edit of the second task does not save it: both tasks end as deletions to be
        // sent.
        for (const auto &task : {first, second}) {
            const auto row = s.row(SyncRecordKind::task, task->id());
            QVERIFY(row->isDeletionPending());
            QVERIFY(row->isDirty());
        }
        QCOMPARE(s.row(SyncRecordKind::task, third->id()), nullptr);
        QStringList cleared;
        for (const auto &reference : s.context().fetch<StoredTevraPendingReference>()) {
            QCOMPARE(reference->localID(), entry->id());
            QVERIFY(reference->clearsOnServer());
            cleared << reference->fieldName();
        }
        // The rows come back in no promised order, so the names are sorted before they are
        // compared.
        cleared.sort();
        QCOMPARE(cleared, QStringList({"projectId", "taskId"}));
        // The project's deletion in the same feed takes its tasks there too: nothing is left to tell.
        s.apply({{"tasks", QJsonArray{deleted(taskRecord(first->id(), 6)), deleted(taskRecord(second->id(), 7))}},
                 {"entries", QJsonArray{entryRecord(entry->id(), 8)}}});
        // The tombstones take the rows of both tasks, and the entry's record, which names neither
        // project nor task, shows the two clears as done. Only the entry's own row stays.
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 1);
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
    }

    void aDeletionOfAnUnknownRecordLeavesNothing()
    {
        ApplyScene s;
        // There is nothing to delete and nothing to send, so no row is made. A record skipped for
        // a bad value is different: it leaves a clean row at revision 0.
        s.apply({{"breaks", QJsonArray{deleted(breakRecord(QUuid::createUuid(), 3))}}});
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
    }

    // An entry whose change went out without an answer, deleted elsewhere. A first create the server
    // held (another device could delete it only after reading it): nothing of this device's is undone
    // and nothing is kept for recovery, unless the user changed it here since. An edit may never have
    // arrived: it is kept as one not sent yet, and so is a create uploading a record a store kept
    // (the server may have held an older copy, the one deleted).
    void aCreateUnansweredButDeletedElsewhereIsNotKeptForRecovery_data()
    {
        // The four rows come down to one rule: a copy is kept unless this was a plain create with
        // no edit since.
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("keptStore");
        QTest::addColumn<bool>("editedSince");
        QTest::addColumn<bool>("kept");
        QTest::newRow("create") << true << false << false << false;
        QTest::newRow("create, edited here since") << true << false << true << true;
        QTest::newRow("create uploading a kept record") << true << true << false << true;
        QTest::newRow("edit") << false << false << false << true;
    }
    void aCreateUnansweredButDeletedElsewhereIsNotKeptForRecovery()
    {
        QFETCH(bool, create);
        QFETCH(bool, keptStore);
        QFETCH(bool, editedSince);
        QFETCH(bool, kept);
        ApplyScene s;
        const auto entry =
            s.insert(StoredEntry::init(QUuid::createUuid(), "2025-03-03", utc(9), utc(10), "made here"));
        // A create has no base revision and its row is at 0; an edit is based on revision 1 and
        // its row is at 1.
        const std::optional<qint64> baseRev = create ? std::nullopt : std::optional<qint64>(1);
        // The dirty flag alone stands for an edit made since. The entry is not altered here, so
        // the sent change still matches its values.
        s.setRow(SyncRecordKind::entry, entry->id(), baseRev.value_or(0), editedSince);
        // The mark is stored under the same key as the sync row, which ties it to this entry.
        if (keptStore)
            s.insert(StoredTevraKeptRecord::init(
                StoredTevraSyncRecord::makeID(s.host.profileID, SyncRecordKind::entry, entry->id()), s.host.profileID));
        s.insert(StoredTevraSentChange::init(
            StoredTevraSyncRecord::makeID(s.host.profileID, SyncRecordKind::entry, entry->id()), s.host.profileID,
            SyncMutation::ofRecord(SyncRecordKind::entry, entry->id(), baseRev, pushData(*entry)).toText()));
        s.apply({{"entries", QJsonArray{deleted(entryRecord(entry->id(), 2))}}});
        // The entry and its sent change go in each case; the rows differ only in whether a copy is
        // kept.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 0);
        QCOMPARE(s.context().fetchCount<StoredTevraSentChange>(), 0);
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), kept ? 1 : 0);
    }

    void serverDeletionsArchiveUnpushedEdits_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::newRow("clean entry: deleted without a copy") << false;
        QTest::newRow("entry with unpushed edits: archived") << true;
    }
    void serverDeletionsArchiveUnpushedEdits()
    {
        QFETCH(bool, dirty);
        ApplyScene s;
        const auto entry =
            s.insert(StoredEntry::init(QUuid::createUuid(), "2025-03-03", utc(9), utc(10), "edited here"));
        // The row is at 3 and the deletion comes at 4. No sent change is stored, so the dirty flag
        // is the only sign of an edit.
        s.setRow(SyncRecordKind::entry, entry->id(), 3, dirty);
        s.apply({{"entries", QJsonArray{deleted(entryRecord(entry->id(), 4))}}});
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 0);
        // The row goes even if it was dirty: with the entry deleted on both sides there is nothing
        // left to send.
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        const auto archived = s.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(archived.size(), size_t(dirty ? 1 : 0));
        if (dirty) {
            QCOMPARE(archived.front()->reason(), EntryRecoveryReason::remoteDeletionWithLocalChanges);
            QCOMPARE(archived.front()->providerRaw(), QStringLiteral("tevraServer"));
            // The copy remembers the entry's id, so it can be traced to the entry it was made
            // from.
            QCOMPARE(archived.front()->originalLocalID(), entry->id());
            QCOMPARE(archived.front()->contents().notes, std::optional<QString>(QStringLiteral("edited here")));
        }
        // The same tombstone again (a retried pull) adds nothing.
        s.apply({{"entries", QJsonArray{deleted(entryRecord(entry->id(), 4))}}});
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), dirty ? 1 : 0);
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        if (dirty) {
            // The recovery window brings the edited entry back.
            EntryRecovery::restore(archived.front(), s.context(), clockNow);
            s.context().save();
            const auto entries = s.context().fetch<StoredEntry>();
            QCOMPARE(entries.size(), size_t(1));
            QCOMPARE(entries.front()->notes(), std::optional<QString>(QStringLiteral("edited here")));
        }
    }

    void entryTiming_data()
    {
        // A start without a duration is a running entry. A duration without a start is an entry by
        // length only.
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<std::optional<qint64>>("duration");
        using OptTime = std::optional<QDateTime>;
        using OptSecs = std::optional<qint64>;
        // The end would give an hour and the seconds a minute, but isRunning goes first, so the
        // duration stays empty.
        QTest::newRow("running with a start ignores end and seconds")
            << QJsonObject{{"isRunning", true},
                           {"startedAt", "2025-03-03T09:00:00Z"},
                           {"endedAt", "2025-03-03T10:00:00Z"},
                           {"seconds", 60}}
            << OptTime(utc(9)) << OptSecs();
        // Without a start there is nothing to count from, so the 900 seconds are stored as a fixed
        // duration.
        QTest::newRow("running without a start: duration only")
            << QJsonObject{{"isRunning", true}, {"seconds", 900}} << OptTime() << OptSecs(900);
        // From 09:00 with 5400 seconds, so an hour and a half is kept although the end is missing.
        QTest::newRow("start and seconds, no end")
            << QJsonObject{{"startedAt", "2025-03-03T09:00:00Z"}, {"seconds", 5400}} << OptTime(utc(9))
            << OptSecs(5400);
        // Taken as it stands this would be minus 3600 seconds; the duration is held at 0 and the
        // start is kept.
        QTest::newRow("end before the start")
            << QJsonObject{{"startedAt", "2025-03-03T09:00:00Z"}, {"endedAt", "2025-03-03T08:00:00Z"}}
            << OptTime(utc(9)) << OptSecs(0);
        QTest::newRow("negative seconds without a start") << QJsonObject{{"seconds", -30}} << OptTime() << OptSecs(0);
        // A space in place of the T and no zone: the start is given up, but the entry is kept with
        // its 120 seconds.
        QTest::newRow("unparseable start: duration only")
            << QJsonObject{{"startedAt", "2025-03-03 09:00"}, {"seconds", 120}} << OptTime() << OptSecs(120);
    }
    void entryTiming()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(std::optional<qint64>, duration);
        ApplyScene s;
        const QUuid id = QUuid::createUuid();
        // entryRecord adds isRunning false and 0 seconds where a case does not give them.
        s.apply({{"entries", QJsonArray{entryRecord(id, 1, fields)}}});
        const auto entry = s.local<StoredEntry>(id);
        QCOMPARE(entry->startedAt(), start);
        QCOMPARE(entry->durationSeconds(), duration);
        // A feed record without these fields gives an entry that is not from home and has no
        // notes, rather than being refused.
        QCOMPARE(entry->fromHome(), false);
        QCOMPARE(entry->notes(), std::nullopt);
    }

    void breaksAndDaysOffTakeTheirDefaults()
    {
        ApplyScene s;
        const QUuid plain = QUuid::createUuid(), napping = QUuid::createUuid();
        // Stored as a lunch from 11:00 to 12:00. The feed moves the start to 11:30 and gives
        // neither an end nor a kind: the kind stays, while the old end does not and becomes 11:30
        // too.
        const auto lunch = s.insert(
            StoredBreak::init(QUuid::createUuid(), "2025-03-03", utc(11), utc(12), std::nullopt, BreakKind::lunch));
        // Four hours off. The feed's record has no secondsOff, which must leave the stored 14400
        // alone.
        const auto half = s.insert(StoredDayOff::init(QUuid::createUuid(), "2025-03-05", 14400));
        const QUuid negative = QUuid::createUuid();
        s.apply({{"breaks", QJsonArray{breakRecord(plain, 1), breakRecord(napping, 2, {{"kind", "nap"}}),
                                       breakRecord(lunch->id(), 3, {{"startedAt", "2025-03-03T11:30:00Z"}})}},
                 {"daysOff", QJsonArray{dayOffRecord(half->id(), 4, {{"date", "2025-03-05"}}),
                                        dayOffRecord(negative, 5, {{"secondsOff", -100}})}}});
        // A break without times sits at the start of its day in the local zone: midnight in Berlin
        // on 3 March is 23:00 UTC on 2 March. This is what the scene's fixed zone is for.
        const auto atMidnight = QDateTime(QDate(2025, 3, 3), QTime(0, 0), QTimeZone("Europe/Berlin")).toUTC();
        QCOMPARE(s.local<StoredBreak>(plain)->startedAt(), atMidnight);
        QCOMPARE(s.local<StoredBreak>(plain)->endedAt(), atMidnight);
        QCOMPARE(s.local<StoredBreak>(plain)->kind(), BreakKind::regular);
        // "nap" is no known kind, so the break falls back to the regular one and is still applied.
        QCOMPARE(s.local<StoredBreak>(napping)->kind(), BreakKind::regular);
        QCOMPARE(lunch->kind(), BreakKind::lunch);
        QCOMPARE(lunch->endedAt(), utc(11, 30));
        QCOMPARE(half->secondsOff(), std::optional<qint64>(14400));
        // Minus 100 is raised to 0, which is a value and not the same as having none.
        QCOMPARE(s.local<StoredDayOff>(negative)->secondsOff(), std::optional<qint64>(0));
    }

    void theSameBreakAndDayOffTwiceInABatchMakeOneRow()
    {
        ApplyScene s;
        const QUuid pause = QUuid::createUuid(), off = QUuid::createUuid();
        // Pages 1 and 2 of one pull, gathered.
        s.apply({{"breaks", QJsonArray{breakRecord(pause, 1, {{"notes", "first"}}),
                                       breakRecord(pause, 7, {{"notes", "second"}})}},
                 {"daysOff", QJsonArray{dayOffRecord(off, 2, {{"secondsOff", 3600}}),
                                        dayOffRecord(off, 8, {{"secondsOff", 7200}})}}});
        // Neither record is in the store when the applier is built, so the second one has to find
        // what the first one made in the same batch. The later one wins, in its values and in the
        // row's revision.
        QCOMPARE(s.context().fetchCount<StoredBreak>(), 1);
        QCOMPARE(s.context().fetchCount<StoredDayOff>(), 1);
        QCOMPARE(s.local<StoredBreak>(pause)->notes(), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(s.local<StoredDayOff>(off)->secondsOff(), std::optional<qint64>(7200));
        QCOMPARE(s.row(SyncRecordKind::break_, pause)->serverRev(), 7);
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 2);
    }

    void serverTimestamps()
    {
        ApplyScene s;
        auto client = StoredClient::init("C", std::nullopt, QUuid::createUuid());
        // Two days after the fixed clock, so a creation date later than any change date the
        // applier can fill in.
        client->setCreatedAt(clockNow.addDays(2));
        s.insert(client);
        // The second client has both dates in its record and is new here: they are taken as given,
        // down to the 250 milliseconds.
        const QUuid stamped = QUuid::createUuid();
        s.apply({{"clients", QJsonArray{clientRecord(client->id(), 1),
                                        clientRecord(stamped, 2,
                                                     {{"createdAt", "2025-01-01T08:00:00Z"},
                                                      {"updatedAt", "2025-02-01T08:00:00.250Z"}})}}});
        // No change date: now, and a later creation date is pulled back to it.
        QCOMPARE(client->updatedAt(), clockNow);
        QCOMPARE(client->createdAt(), clockNow);
        const auto other = s.local<StoredClient>(stamped);
        QCOMPARE(other->createdAt(), QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(other->updatedAt(), QDateTime(QDate(2025, 2, 1), QTime(8, 0, 0, 250), Qt::UTC));
    }

    void aStoreThatCannotBeReadAppliesNothing()
    {
        ApplyScene s;
        // The table is dropped behind the context's back, so the next read of clients fails.
        QVERIFY(QSqlQuery(s.host.store->container().database()).exec(QStringLiteral("DROP TABLE \"StoredClient\"")));
        const ChangesResponse pulled =
            ApplyScene::batch({{"clients", QJsonArray{clientRecord(QUuid::createUuid(), 1)}}});
        // Building the applier is already enough to throw, since it reads the store first. Its
        // apply is not reached, and so nothing of the batch has touched the context.
        QVERIFY_THROWS_EXCEPTION(StoreError, PullApplier(s.context(), s.host.profileID, pulled));
        // Without pending changes, a save after the error would write no half of the batch.
        QVERIFY(!s.context().hasChanges());
    }
};

TICKWELL_TEST(PullApplierTest)
#include "PullApplierTest.moc"
