/*
 * Runs the provider's steps for a confirmed remote entry directly, without a whole sync pass, and
 * checks what they leave in the local entry, its link and the store. Each test builds a fresh push
 * scene, seeds one synced entry with its link, alters the remote side, then calls the merge,
 * hours-only or archive step. The table-driven cases get their rows from the matching _data slot.
 * The expected instants are in UTC while the wire times are Berlin wall-clock times, so time
 * conversion is tested along with the folding.
 */
#include "HarvestPushScene.h"
#include "TestRegistry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QSqlQuery>

#include <QTest>

namespace {

using Change = std::function<void(QJsonObject &)>;

// State of link and entry after a merge. An absent optional is compared like a value: it demands
// that the field is none, not that it goes unchecked.
struct Expected {
    bool locked = false;
    std::optional<QString> reason;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end; // none: running or hours only
    std::optional<qint64> seconds;
    std::optional<QString> notes;
};

// Takes a day of March 2025 and a time already in UTC, so a 9:00am Berlin start is written as hour
// 8.
QDateTime utc(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

// Lets both types travel through test columns as QVariant values. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Expected)

// Confirmed remote entries folded into the local entry and its link: lock state, times, notes,
// and hours-only records.
class HarvestMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void mergeWithoutEditsInFlight_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<std::optional<QString>>("end");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Expected>("expected");
        // Typed as an optional because a row value must have exactly its column's type; a bare
        // string would not match the "end" column. Lambdas are wrapped in Change for the same
        // reason.
        const std::optional<QString> ten = QStringLiteral("10:00am");
        const auto none = [](QJsonObject &) {};
        // Berlin is UTC+1 on these days.
        QTest::newRow("approved without reason")
            << "9:00am" << ten << Change([](QJsonObject &e) { e.insert("approval_status", "approved"); })
            << Expected{true,          localizedText("sync.harvest.lock.approval_status", {"approved"}),
                        utc(10, 8, 0), utc(10, 9, 0),
                        3600,          QStringLiteral("Plan")};
        // Lock state and reason are independent: the reason text is stored although nothing locks
        // the entry.
        QTest::newRow("reason of an unlocked entry is kept")
            << "9:00am" << ten << Change([](QJsonObject &e) { e.insert("locked_reason", "Budget reached"); })
            << Expected{
                   false, QStringLiteral("Budget reached"), utc(10, 8, 0), utc(10, 9, 0), 3600, QStringLiteral("Plan")};
        // The invoice object alone must lock the entry, with the same text as a billed one.
        QTest::newRow("invoiced, not billed") << "9:00am" << ten << Change([](QJsonObject &e) {
            e.insert("invoice", QJsonObject{{"id", 5}, {"number", "2025-7"}});
        }) << Expected{true,          localizedText("sync.harvest.lock.billed"),
                       utc(10, 8, 0), utc(10, 9, 0),
                       3600,          QStringLiteral("Plan")};
        QTest::newRow("open entry unlocks")
            << "9:00am" << ten << Change(none)
            << Expected{false, std::nullopt, utc(10, 8, 0), utc(10, 9, 0), 3600, QStringLiteral("Plan")};
        // An end earlier than the start belongs to the next day: 11:00pm on the 10th is 22:00 UTC,
        // 1:00am on the 11th is 00:00 UTC, which makes 7200 seconds.
        QTest::newRow("across midnight") << "11:00pm" << std::optional<QString>("1:00am") << Change(none)
                                         << Expected{false,         std::nullopt, utc(10, 22, 0),
                                                     utc(11, 0, 0), 7200,         QStringLiteral("Plan")};
        // The timer instant wins over the wall-clock start: 8:15am in Berlin would be 07:15 UTC,
        // but 08:15:30 UTC is expected, seconds included. A running entry has neither end nor
        // duration.
        QTest::newRow("running from the timer start")
            << "8:15am" << std::optional<QString>()
            << Change([](QJsonObject &e) { e.insert("timer_started_at", "2025-03-10T08:15:30Z"); })
            << Expected{false, std::nullopt, utc(10, 8, 15, 30), std::nullopt, std::nullopt, QStringLiteral("Plan")};
        QTest::newRow("empty notes are none")
            << "9:00am" << ten << Change([](QJsonObject &e) { e.insert("notes", ""); })
            << Expected{false, std::nullopt, utc(10, 8, 0), utc(10, 9, 0), 3600, std::nullopt};
        // With no end time, the end is derived from the hours: 1.25 h is 4500 seconds, so 08:00
        // UTC leads to 09:15 UTC.
        QTest::newRow("stopped without end lasts its hours")
            << "9:00am" << std::optional<QString>() << Change([](QJsonObject &e) {
                   e.insert("is_running", false);
                   e.insert("timer_started_at", QJsonValue::Null);
                   e.insert("hours", 1.25);
               })
            << Expected{false, std::nullopt, utc(10, 8, 0), utc(10, 9, 15), 4500, QStringLiteral("Plan")};
    }
    void mergeWithoutEditsInFlight()
    {
        QFETCH(QString, start);
        QFETCH(std::optional<QString>, end);
        QFETCH(Change, change);
        QFETCH(Expected, expected);
        HarvestPushScene s;
        qint64 remoteID = 0;
        // The local entry starts out at 7:00 to 7:30, times no row expects, so matching times
        // prove that the merge wrote them.
        const auto entry = s.syncedEntry("7:00am", QStringLiteral("7:30am"), "Plan", &remoteID);
        auto link = s.entryLink(entry->id());
        // Pending state is planted so that the check for its removal after the merge means
        // something.
        link->setIsDirty(true);
        link->setPendingChangesData(QByteArray(R"({"notes":"Plan"})"));
        QJsonObject remote = s.harvest.entry(10, 20, "2025-03-10", start, end, QStringLiteral("Plan"));
        // The payload is built anew, so it takes the id of the synced entry to describe the record
        // the link points to. The row's change comes last and overrides the defaults.
        remote.insert("id", remoteID);
        change(remote);
        HarvestCatalogueIndex catalogue(s.context(), s.profile());

        // Passing the edit version as it stands now says that nothing was edited here since the
        // request, so the merge may overwrite the entry and clear the pending change.
        s.p().mergeRemoteEntry(s.wire(remote), "2025-03-10", *link, s.p().localEditVersion(entry->id()), catalogue,
                               std::nullopt);

        QCOMPARE(link->isRemoteLocked(), expected.locked);
        QCOMPARE(link->remoteLockReason(), expected.reason);
        QVERIFY(!link->isDirty() && !link->pendingChangesData());
        QCOMPARE(entry->startedAt(), expected.start);
        QCOMPARE(entry->endedAt(), expected.end);
        QCOMPARE(entry->durationSeconds(), expected.seconds);
        QCOMPARE(entry->notes(), expected.notes);
    }

    void aLinkDeletedDuringTheRequestStaysDirty()
    {
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        auto link = s.entryLink(entry->id());
        // Stands for a deletion made while the request was under way. The remote answer must
        // neither cancel it nor bring its new notes into the local entry.
        link->setIsDeletionPending(true);
        s.harvest.editEntry(remoteID, {{"notes", "Changed"}});
        HarvestCatalogueIndex catalogue(s.context(), s.profile());

        s.p().mergeRemoteEntry(s.wire(remoteID), "2025-03-10", *link, 0, catalogue, std::nullopt);

        QVERIFY(link->isDirty() && link->isDeletionPending());
        QCOMPARE(entry->notes(), std::optional<QString>("Plan"));
    }

    void hoursOnlyRecords_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::newRow("clean link: local entry retired") << false;
        QTest::newRow("dirty link: link dropped, entry kept") << true;
    }
    void hoursOnlyRecords()
    {
        QFETCH(bool, dirty);
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        auto link = s.entryLink(entry->id());
        link->setIsDirty(dirty);
        // Without start and end times, only the 2.5 hours remain, which makes this an hours-only
        // record.
        s.harvest.editEntry(remoteID,
                            {{"started_time", QJsonValue::Null}, {"ended_time", QJsonValue::Null}, {"hours", 2.5}});

        // Twice: the second updates the one record.
        s.p().recordDurationEntry(s.wire(remoteID), "2025-03-10", link);
        // With a dirty link the first call has dropped it, so the pointer must not be used again;
        // the second call passes none.
        s.p().recordDurationEntry(s.wire(remoteID), "2025-03-10", dirty ? nullptr : link);
        s.f.commit();

        const auto mirrors = s.context().fetch<StoredHarvestDurationEntry>();
        QCOMPARE(mirrors.size(), size_t(1));
        // The key joins profile and remote id, so repeating the step finds the existing record
        // instead of adding one.
        QCOMPARE(mirrors.front()->id(), uuidLower(s.profile()) + "|" + QString::number(remoteID));
        QCOMPARE(mirrors.front()->hours(), 2.5);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(dirty ? 1 : 0));
        // Looked up again by entry id, because the earlier link is gone in the dirty case.
        const auto stored = s.entryLink(entry->id());
        if (dirty) {
            QVERIFY(!stored);
            return;
        }
        // In the clean case the link outlives its retired entry and stays locked, with the
        // hours-only reason.
        QVERIFY(stored && !stored->isDirty() && stored->isRemoteLocked());
        QCOMPARE(stored->remoteLockReason(), std::optional(localizedText("sync.harvest.lock.duration_only")));
    }

    // A failed read is no "none": it must not insert a second record under the same key.
    void failedLookupsFailTheStep_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("hours-only record") << "StoredHarvestDurationEntry";
        QTest::newRow("archive") << "StoredRecoverableEntry";
    }
    void failedLookupsFailTheStep()
    {
        QFETCH(QString, table);
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        // Dropping the table makes the next query on it fail rather than return no rows. A table
        // name cannot be a bound parameter, hence the concatenation.
        QSqlQuery(s.context().container().database()).exec(QStringLiteral("DROP TABLE ") + table);
        if (table == "StoredRecoverableEntry")
            QVERIFY_THROWS_EXCEPTION(AppError, s.p().archiveRemoteEntry(s.wire(remoteID), s.profile()));
        else
            QVERIFY_THROWS_EXCEPTION(
                AppError, s.p().recordDurationEntry(s.wire(remoteID), "2025-03-10", s.entryLink(entry->id())));
        // The error must come before the local entry is retired; otherwise a failed read would
        // lose the entry with no record in its place.
        QVERIFY(!entry->isDeleted());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included here, after the class
// definition.
TICKWELL_TEST(HarvestMergeTest)
#include "HarvestMergeTest.moc"
