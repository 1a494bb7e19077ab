/*
 * Adds, deletes and re-kinds breaks through the model of an AppModelFixture and checks what each
 * call leaves behind. Results are read from outside the model's answer as well: the StoredBreak
 * rows in the fixture's context, the changes, deletions and call order noted by its provider, and
 * the pending error message. A FixedClock is made before the fixture, so times the model takes
 * from the clock can be compared exactly. Where saving matters, commitPersistOverride is set to
 * fail or to count commits. Functions ending in _data supply rows, and the function of the same
 * name runs once per row.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredBreak.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"

#include <QTest>

// QTest::addColumn and QFETCH need the enum known to Qt's meta-type system. The macro has to stand
// at global scope, ahead of the first use.
Q_DECLARE_METATYPE(BreakKind)

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// The fetch names no order, so the callers keep to one break per fixture and take the first.
std::vector<std::shared_ptr<StoredBreak>> storedBreaks(AppModelFixture &f)
{
    return f.context().fetch<StoredBreak>();
}

} // namespace

// Recording and deleting breaks.
class AppModelBreaksTest : public QObject
{
    Q_OBJECT

private slots:
    void noteIsTrimmed_data()
    {
        // Optional columns keep a missing note apart from a note with no text. Both have to end up
        // stored as no note.
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("spaces and line breaks only")
            << std::optional<QString>(QStringLiteral(" \n\t \r\n")) << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString()) << std::optional<QString>();
        QTest::newRow("text with white space around")
            << std::optional<QString>(QStringLiteral("\n  walk in the park \n"))
            << std::optional<QString>(QStringLiteral("walk in the park"));
        // Trimming works on the ends only: the outer spaces go, while the line break between the
        // words stays.
        QTest::newRow("line break inside kept") << std::optional<QString>(QStringLiteral(" coffee\nand cake "))
                                                << std::optional<QString>(QStringLiteral("coffee\nand cake"));
    }

    void noteIsTrimmed()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(std::optional<QString>, stored);
        FixedClock clock(noon);
        AppModelFixture f;
        // The break runs from 11:00 to 11:30, wholly before the clock's noon.
        QVERIFY(f.model.addBreak(noon.addSecs(-3600), noon.addSecs(-1800), BreakKind::lunch, note));
        const auto breaks = storedBreaks(f);
        // A failed QCOMPARE returns from the test, so breaks[0] is read only when there is one.
        QCOMPARE(breaks.size(), size_t(1));
        QCOMPARE(breaks[0]->notes(), stored);
    }

    void filedUnderTheLocalDayOfItsStart_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("day");
        // 23:30 local to 00:30 the next local day, in both zones; the night of 28 to 29 March has
        // Berlin's change to summer time.
        QTest::newRow("Berlin, across midnight")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 10), QTime(22, 30), Qt::UTC)
            << QStringLiteral("2026-03-10");
        // 22:30 UTC is 23:30 in Berlin at UTC+1, and the break ends at 00:30 on 29 March, half an
        // hour before the change at 01:00 UTC.
        QTest::newRow("Berlin, across midnight before the clocks go forward")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 28), QTime(22, 30), Qt::UTC)
            << QStringLiteral("2026-03-28");
        // New York is at UTC-4 on this date, so 03:30 UTC on 11 March is 23:30 on 10 March. Filing
        // by the UTC date would give 2026-03-11.
        QTest::newRow("New York, a UTC day later")
            << QByteArray("America/New_York") << QDateTime(QDate(2026, 3, 11), QTime(3, 30), Qt::UTC)
            << QStringLiteral("2026-03-10");
    }

    void filedUnderTheLocalDayOfItsStart()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, start);
        QFETCH(QString, day);
        // The zone is switched before the model exists, so nothing in it can have worked out a day
        // in the machine's own zone.
        TimeZoneGuard guard(zone);
        // Two hours after the start is one hour after the end, so the break lies in the past. The
        // creation and update times must equal this moment, not the break's own times.
        FixedClock clock(start.addSecs(7200));
        AppModelFixture f;
        const QDateTime end = start.addSecs(3600);
        QVERIFY(f.model.addBreak(start, end, BreakKind::regular, std::nullopt));

        const auto breaks = storedBreaks(f);
        QCOMPARE(breaks.size(), size_t(1));
        QCOMPARE(breaks[0]->spentDate(), day);
        QCOMPARE(breaks[0]->startedAt(), start);
        QCOMPARE(breaks[0]->endedAt(), end);
        QCOMPARE(breaks[0]->kindRaw(), QStringLiteral("break"));
        QCOMPARE(breaks[0]->createdAt(), AppClock::now());
        QCOMPARE(breaks[0]->updatedAt(), AppClock::now());
        QVERIFY(!f.context().hasChanges());
        const QSet<SyncRecordReference> reported{SyncRecordReference{SyncRecordKind::break_, breaks[0]->id()}};
        // Comparing the whole list also proves that the break was reported once and that nothing
        // else was reported with it.
        QCOMPARE(f.provider().recordedChanges, QList<QSet<SyncRecordReference>>{reported});
    }

    // The end, 11:50, lies before the start at 12:00. The times are neither swapped nor refused;
    // only the duration is held at 0 where the difference would be -600 seconds.
    void endBeforeStartIsStoredAsGiven()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(f.model.addBreak(noon, noon.addSecs(-600), BreakKind::medical, std::nullopt));
        const auto stored = storedBreaks(f).front();
        QCOMPARE(stored->endedAt(), noon.addSecs(-600));
        QCOMPARE(stored->duration(), 0.0);
        QCOMPARE(stored->kindRaw(), QStringLiteral("medical"));
    }

    void failedSaveIsReportedAndLeavesNoBreak()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // The override throws when the model commits, so the new break has to be taken back out of
        // the context.
        f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        const Outcome outcome = f.model.addBreak(noon.addSecs(-600), noon, BreakKind::travel, std::nullopt);
        QCOMPARE(outcome, Outcome::reported(QStringLiteral("store.refusal.not_saved")));
        // A reason text equal to its key would mean that the key has no wording for the user.
        QVERIFY(outcome.reasonText() != outcome.reasonKey());
        QCOMPARE(*f.model.pending().errorMessage,
                 localizedText(QStringLiteral("store.error.save"), {QStringLiteral("disk full")}));
        QVERIFY(storedBreaks(f).empty());
        // A break left pending here would be written by the next successful save.
        QVERIFY(!f.context().hasChanges());
    }

    void deletionIsRecordedBeforeTheBreakGoes()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(f.model.addBreak(noon.addSecs(-600), noon, BreakKind::regular, std::nullopt));
        const auto stored = storedBreaks(f).front();
        // Adding the break has already logged calls; they are dropped so that the order checked
        // below is the deletion's alone.
        f.provider().calls.clear();

        QVERIFY(f.model.deleteBreak(stored));
        // The shared pointer keeps the object alive after its row has gone, so its id can still be
        // read.
        QCOMPARE(f.provider().recordedDeletions,
                 QList<SyncRecordReference>({SyncRecordReference{SyncRecordKind::break_, stored->id()}}));
        // Recorded before the save that removes it.
        QCOMPARE(f.provider().calls, QStringList({QStringLiteral("recordDeletion"), QStringLiteral("recordChange")}));
        QVERIFY(storedBreaks(f).empty());
        QVERIFY(f.model.weekData(Week(noon)).breaks.empty());

        // A break already gone is refused and reported to nobody.
        QCOMPARE(f.model.deleteBreak(stored), Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        // The refused second deletion adds no record, so the count stays at the one from the
        // first.
        QCOMPARE(f.provider().recordedDeletions.size(), 1);
    }

    void kindChangesOnlyWhenDifferent_data()
    {
        QTest::addColumn<QString>("storedRaw");
        QTest::addColumn<BreakKind>("chosen");
        QTest::addColumn<int>("saves");
        QTest::addColumn<QString>("rawAfter");
        QTest::newRow("another kind") << QStringLiteral("break") << BreakKind::lunch << 1 << QStringLiteral("lunch");
        QTest::newRow("the same kind") << QStringLiteral("lunch") << BreakKind::lunch << 0 << QStringLiteral("lunch");
        // An unknown stored kind reads as regular, so regular is no change and the text stays.
        QTest::newRow("unknown read as regular")
            << QStringLiteral("siesta") << BreakKind::regular << 0 << QStringLiteral("siesta");
    }

    void kindChangesOnlyWhenDifferent()
    {
        QFETCH(QString, storedRaw);
        QFETCH(BreakKind, chosen);
        QFETCH(int, saves);
        QFETCH(QString, rawAfter);
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(f.model.addBreak(noon.addSecs(-600), noon, BreakKind::regular, std::nullopt));
        const auto stored = storedBreaks(f).front();
        // The raw text is set on the record itself because "siesta" matches no BreakKind and could
        // not be passed to setBreakKind.
        stored->setKindRaw(storedRaw);
        // Saved before the override is set, so this commit is not counted.
        f.commit();
        int commits = 0;
        // Counts the commit and still saves; without the save, the row that changes the kind would
        // fail the hasChanges check at the end.
        f.model.commitPersistOverride = [&] {
            ++commits;
            f.context().save();
        };

        // Choosing the kind the break already has counts as success too, though nothing is saved.
        QVERIFY(f.model.setBreakKind(stored, chosen));
        QCOMPARE(commits, saves);
        QCOMPARE(stored->kindRaw(), rawAfter);
        QVERIFY(!f.context().hasChanges());
    }

    void kindOfADeletedBreakIsRefused()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(f.model.addBreak(noon.addSecs(-600), noon, BreakKind::regular, std::nullopt));
        const auto stored = storedBreaks(f).front();
        QVERIFY(f.model.deleteBreak(stored));
        QCOMPARE(f.model.setBreakKind(stored, BreakKind::travel),
                 Outcome::refused(QStringLiteral("store.refusal.record_missing")));
        QVERIFY(storedBreaks(f).empty());
    }

    void deletesWithoutSyncModel()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(f.model.addBreak(noon.addSecs(-600), noon, BreakKind::regular, std::nullopt));
        // The sync model is taken away only after the break is added. The deletion must then work
        // without it, and the provider hears of none.
        f.model.setSync(nullptr);
        QVERIFY(f.model.deleteBreak(storedBreaks(f).front()));
        QVERIFY(storedBreaks(f).empty());
        QVERIFY(f.provider().recordedDeletions.isEmpty());
    }
};

TICKWELL_TEST(AppModelBreaksTest)
#include "AppModelBreaksTest.moc"
