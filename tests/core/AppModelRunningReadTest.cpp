#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "time/LocalCalendar.h"

#include <QSqlQuery>
#include <QTest>

namespace {

QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Renames the entries' table away, as a store that cannot give back its entries, or back.
void hideEntries(AppModelFixture &f, bool hidden)
{
    const auto from = hidden ? QStringLiteral("StoredEntry") : QStringLiteral("StoredEntryHidden");
    const auto to = hidden ? QStringLiteral("StoredEntryHidden") : QStringLiteral("StoredEntry");
    QVERIFY(QSqlQuery(f.model.store().container().database())
                .exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to)));
}

// A timer started on Tuesday 10 March 2026 at 17:00 in Berlin and left running; the application
// opens the profile on Wednesday at 09:00 while the store cannot give back its entries.
struct UnreadableTimerScene {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(11, 9)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredEntry> timer = f.running(local(10, 17));
    LogCapture log;

    UnreadableTimerScene()
    {
        timer->setProject(project);
        f.commit();
        hideEntries(true);
        // The launch's own steps: the caches read, then the timer left running is checked.
        f.model.reloadCaches();
        f.model.checkOvernightTimer();
    }

    void hideEntries(bool hidden) { ::hideEntries(f, hidden); }

    std::vector<std::shared_ptr<StoredEntry>> entries() { return f.context().fetch<StoredEntry>(FetchDescriptor()); }
};

enum class Command { start, startTyped, stop, otherChange };

// What the user does once the store reads again.
Outcome give(UnreadableTimerScene &s, Command command)
{
    switch (command) {
    case Command::start:
        return s.f.model.startTimer(s.project, nullptr, std::nullopt);
    case Command::startTyped:
        return s.f.model.addEntry(s.project, nullptr, std::nullopt, local(11, 0), local(11, 8, 30), std::nullopt,
                                  false);
    case Command::stop:
        return s.f.model.stopEntry(s.timer);
    case Command::otherChange:
        s.f.project(QStringLiteral("Beta"));
        return Outcome::ofSave(s.f.model.save());
    }
    Q_UNREACHABLE();
}

} // namespace

Q_DECLARE_METATYPE(Command)

class AppModelRunningReadTest : public QObject
{
    Q_OBJECT

private slots:
    void aTimerThatCouldNotBeReadIsNotNone()
    {
        UnreadableTimerScene s;
        QVERIFY(!s.f.model.caches().runningEntry());
        // The user hears of it in their words, not only the log.
        const auto told = s.f.model.pending().errorMessage;
        QVERIFY(told);
        QVERIFY2(told->contains(localizedText(QStringLiteral("store.error.in_use.unreadable"))), qPrintable(*told));
        QVERIFY(!s.f.model.pending().idle);
        // Told once while it stays unreadable, and again in another profile that cannot read its own.
        const auto dismiss = [&] {
            AppModel::PendingState pending = s.f.model.pending();
            pending.errorMessage.reset();
            s.f.model.setPending(pending);
        };
        dismiss();
        s.f.model.reloadCaches();
        QVERIFY(!s.f.model.pending().errorMessage);
        s.f.model.setActiveProfileID(QUuid::createUuid());
        s.f.model.reloadCaches();
        QCOMPARE(s.f.model.pending().errorMessage, told);
        dismiss();
        // Nothing starts while it cannot be read, and nothing is written.
        QCOMPARE(s.f.model.startTimer(s.project, nullptr, std::nullopt).reasonKey(),
                 QStringLiteral("entry.refusal.running_unreadable"));
        QCOMPARE(s.f.model.stopEntry(s.timer).reasonKey(), QStringLiteral("entry.refusal.stop_unreadable"));
        QVERIFY(s.timer->isRunning());
        s.hideEntries(false);
        QCOMPARE(s.entries().size(), size_t(1));
        QCOMPARE(s.entries().front()->startedAt(), local(10, 17));
        QVERIFY(!s.entries().front()->endedAt());
    }

    void theTimerReadLaterIsAskedAboutFirst_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("start") << Command::start << QStringLiteral("entry.refusal.running_read_late");
        QTest::newRow("start typed") << Command::startTyped << QStringLiteral("entry.refusal.running_read_late");
        QTest::newRow("stop") << Command::stop << QStringLiteral("entry.refusal.running_read_late");
        QTest::newRow("other change") << Command::otherChange << QString();
    }

    void theTimerReadLaterIsAskedAboutFirst()
    {
        QFETCH(Command, command);
        QFETCH(QString, refusal);
        UnreadableTimerScene s;
        s.hideEntries(false);
        s.clock.set(local(11, 9, 5));

        const Outcome outcome = give(s, command);
        QCOMPARE(outcome.reasonKey(), refusal);
        // Shown now, and asked about its night before anything ends it.
        QCOMPARE(s.f.model.caches().runningEntry(), s.timer);
        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked);
        QCOMPARE(asked->entry, s.timer);
        QCOMPARE(asked->reason, IdleEvent::Reason::overnight);
        QCOMPARE(asked->idleStart, local(11, 0));
        const auto stored = s.entries();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored.front(), s.timer);
        QCOMPARE(s.timer->startedAt(), local(10, 17));
        QVERIFY(s.timer->isRunning());
    }

    // Read at the launch, the timer was checked then; the application, running on, asks nothing of
    // its own once it reads again, whatever the clock says by then.
    void aReadThatFailsWhileTheProfileIsOpenAsksNothingOnceItReads()
    {
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{local(10, 9)};
        AppModelFixture f;
        const auto timer = f.running(local(10, 8));
        f.commit();
        f.model.reloadCaches();
        f.model.checkOvernightTimer();
        QVERIFY(!f.model.pending().idle);

        LogCapture log;
        hideEntries(f, true);
        f.model.runningEntryDidChange();
        QVERIFY(f.model.pending().errorMessage);
        QVERIFY(!f.model.caches().runningEntry());
        clock.set(local(11, 10));
        hideEntries(f, false);
        f.model.runningEntryDidChange();
        QCOMPARE(f.model.caches().runningEntry(), timer);
        QVERIFY(!f.model.pending().idle);
    }

    void theNightCheckedOnceItReadsEndsWhereTheUserCameBack_data()
    {
        // Times on Wednesday in Berlin.
        QTest::addColumn<QList<QTime>>("seenAtWork");
        QTest::addColumn<QTime>("backAt");
        QTest::newRow("seen since the launch") << QList{QTime(9, 2), QTime(12, 0)} << QTime(9, 2);
        QTest::newRow("seen before the launch only") << QList{QTime(8, 50)} << QTime(17, 0);
        QTest::newRow("not seen") << QList<QTime>() << QTime(17, 0);
    }

    // Opened blind at 09:00, the timer reads again at 17:00. Seen at work meanwhile, the user came back
    // at the first moment seen: the night asked about ends there, and letting it go keeps the day's work.
    void theNightCheckedOnceItReadsEndsWhereTheUserCameBack()
    {
        QFETCH(QList<QTime>, seenAtWork);
        QFETCH(QTime, backAt);
        UnreadableTimerScene s;
        for (const QTime &time : seenAtWork) {
            const QDateTime moment = local(11, time.hour(), time.minute());
            s.clock.set(std::max(moment, local(11, 9)));
            s.f.model.noteUserAtWork(moment);
        }
        const QDateTime back = local(11, backAt.hour(), backAt.minute());
        const QDateTime now = local(11, 17);
        s.clock.set(now);
        s.hideEntries(false);
        QVERIFY(give(s, Command::otherChange));

        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked);
        QCOMPARE(asked->reason, IdleEvent::Reason::overnight);
        QCOMPARE(asked->idleStart, local(11, 0));
        QCOMPARE(asked->idleEnd, back);
        QVERIFY(s.f.model.discardIdleTime(*asked));
        qint64 trackedToday = 0;
        for (const auto &entry : s.entries()) {
            const QDateTime from = std::max(*entry->startedAt(), local(11, 0));
            const QDateTime to = std::min(entry->endedAt().value_or(now), now);
            trackedToday += std::max<qint64>(0, from.secsTo(to));
        }
        QCOMPARE(trackedToday, back.secsTo(now));
    }

    // Opened blind at 09:00 with no timer running, the user at work from 09:02; at 10:00 the store reads
    // again, and no timer runs. At 15:00 a pull brings another device's timer, running since Tuesday
    // 17:00, never seen here: its night runs up to now, and letting it go keeps none of today as work.
    void aPulledTimerIsNotTakenBackAtTheReturnFromAnEarlierBlindCheck()
    {
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{local(11, 9)};
        AppModelFixture f;
        LogCapture log;
        f.project(QStringLiteral("Acme"));
        f.commit();
        hideEntries(f, true);
        f.model.reloadCaches();
        f.model.checkOvernightTimer();
        clock.set(local(11, 9, 2));
        f.model.noteUserAtWork(local(11, 9, 2));
        clock.set(local(11, 10));
        hideEntries(f, false);
        f.project(QStringLiteral("Beta"));
        QVERIFY(f.model.save());
        QVERIFY(!f.model.caches().runningEntry());

        clock.set(local(11, 15));
        const auto pulled = f.running(local(10, 17));
        f.commit();
        f.model.reloadFromStore();
        const auto asked = f.model.pending().idle;
        QVERIFY(asked);
        QCOMPARE(asked->entry, pulled);
        QCOMPARE(asked->idleStart, local(11, 0));
        QVERIFY2(asked->idleEnd == local(11, 15),
                 qPrintable(asked->idleEnd.toLocalTime().toString(Qt::ISODate)));
        QVERIFY(f.model.discardIdleTime(*asked));
        qint64 trackedToday = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
            const QDateTime from = std::max(*entry->startedAt(), local(11, 0));
            const QDateTime to = std::min(entry->endedAt().value_or(local(11, 15)), local(11, 15));
            trackedToday += std::max<qint64>(0, from.secsTo(to));
        }
        QCOMPARE(trackedToday, qint64(0));
    }

    // A timer from Monday 17:00; Tuesday's 09:00 launch asks about its night and the user quits
    // without answering. Wednesday's launch at 09:00 cannot read the timer; the user is at work from
    // 09:02 and the timer reads at 17:00. Asked again then, letting the time away go keeps the day's
    // work the application saw.
    void aQuestionLeftUnansweredAskedOnceItReadsKeepsTheWorkSeenSince()
    {
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{local(10, 9)};
        AppModelFixture f;
        LogCapture log;
        const auto timer = f.running(local(9, 17));
        f.commit();
        f.model.reloadCaches();
        f.model.checkOvernightTimer();
        QVERIFY(f.model.pending().idle);
        f.model.noteLeavingProfile();
        // Launched again: nothing on screen yet.
        AppModel::PendingState launched = f.model.pending();
        launched.idle.reset();
        f.model.setPending(launched);

        clock.set(local(11, 9));
        hideEntries(f, true);
        f.model.reloadCaches();
        f.model.checkOvernightTimer();
        clock.set(local(11, 9, 2));
        f.model.noteUserAtWork(local(11, 9, 2));
        clock.set(local(11, 17));
        hideEntries(f, false);
        f.project(QStringLiteral("Beta"));
        QVERIFY(f.model.save());
        const auto asked = f.model.pending().idle;
        QVERIFY(asked);
        QVERIFY(f.model.discardIdleTime(*asked));
        qint64 trackedSinceBack = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
            const QDateTime from = std::max(*entry->startedAt(), local(11, 9, 2));
            const QDateTime to = std::min(entry->endedAt().value_or(local(11, 17)), local(11, 17));
            trackedSinceBack += std::max<qint64>(0, from.secsTo(to));
        }
        QVERIFY2(trackedSinceBack == local(11, 9, 2).secsTo(local(11, 17)),
                 qPrintable(QStringLiteral("asked %1 to %2; kept %3 s of the day's work")
                                .arg(asked->idleStart.toLocalTime().toString(Qt::ISODate),
                                     asked->idleEnd.toLocalTime().toString(Qt::ISODate))
                                .arg(trackedSinceBack)));
    }
};

TICKWELL_TEST(AppModelRunningReadTest)
#include "AppModelRunningReadTest.moc"
