/*
 * Types lines into the quick entry panel, presses Return through submit(), and compares what the
 * panel announced beforehand with what reached the store. Each test builds its own CommitScene, so
 * its clock, selected day, preferences and provider answers are set there before the panel opens.
 * Unless a test moves the clock, now is 10:17 in Berlin on 10 March 2026, and the expected times
 * are worked out from that. submit() returning true means that Return was dealt with, not that an
 * entry was saved, so the tests also look at saved() and at the calls the host received.
 */
#include "LogCapture.h"
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "quickentry/QuickCommands.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Acme (task Design) and Globex (no tasks).
struct CommitScene : QuickEntryScene {
    // Members are initialised in the order they are declared, and design takes acme as its
    // project, so acme has to stay above it.
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredProject> globex = project(QStringLiteral("Globex"));

    // Runs after the member initialisers above, so the two projects and the task are committed
    // before a test opens the panel. A test that adds records of its own, such as a running timer,
    // has to call commit() again.
    CommitScene() { commit(); }

    // Chooses the project with the one-step task choice, then types the line.
    QuickEntryModel &typed(const std::shared_ptr<StoredProject> &chosen, const QString &line)
    {
        // The text goes in last, so a line such as "design 9-10", which names no project, is read
        // with the project already locked. The reference returned is the one from open(), so later
        // calls on it and on the scene concern the same panel.
        QuickEntryModel &opened = open();
        opened.lockProject(chosen);
        opened.setText(line);
        return opened;
    }
};

QString clock(const QDateTime &instant)
{
    // Converts to the local zone of the process, so the expected strings in these tests hold only
    // when that zone is Berlin's: 09:17 UTC has to print as 10:17. Seconds are dropped, so a test
    // that cares about the exact instant compares the QDateTime itself.
    return instant.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// "09:00-10:00", or "running since 10:17".
QString span(const StoredEntry &entry)
{
    // Asked first because a running entry has no end to dereference. The start is dereferenced
    // without a check in both branches, so the entry must have one. No day appears in the result;
    // a test in which the day matters uses placed() instead.
    if (entry.isRunning())
        return QStringLiteral("running since ") + clock(*entry.startedAt());
    return clock(*entry.startedAt()) + u'-' + clock(*entry.endedAt());
}

QString text(const QString &key)
{
    // For keys that need no arguments. Texts with a day, a length or a note filled in call
    // localizedText() with the argument list.
    return localizedText(key);
}

// "09:00", or "-1 23:35" for a time on the day before the 10th.
QString dayClock(const QDateTime &instant)
{
    // Counts days from 10 March 2026, the day the scene starts on, so it is of use only to tests
    // that stay near that date. The day before gives -1 and the day after gives 1 without a plus
    // sign: a quarter past midnight on the 11th prints as "1 00:15".
    const qint64 days = QDate(2026, 3, 10).daysTo(instant.toLocalTime().date());
    return days == 0 ? clock(instant) : QString::number(days) + u' ' + clock(instant);
}

// "23:35-00:20 on 2026-03-09", or "running since -1 23:50 on 2026-03-10".
QString placed(const StoredEntry &entry)
{
    // Both ends carry their own day prefix, with a plain hyphen between them. A range wholly on
    // the 9th therefore shows two hyphens in a row, as in "-1 09:00--1 10:00": the first
    // separates, the second is the minus sign of the end's day.
    const QString times = entry.isRunning() ? QStringLiteral("running since ") + dayClock(*entry.startedAt())
                                            : dayClock(*entry.startedAt()) + u'-' + dayClock(*entry.endedAt());
    // The date is the one stored with the entry, not one worked out from its start, because the
    // two can differ: a timer begun at 23:50 on the 9th is expected under 2026-03-10.
    return times + QStringLiteral(" on ") + entry.spentDate();
}

} // namespace

// Saving a typed line as an entry or a timer, and every way a save is refused.
class QuickEntryCommitTest : public QObject
{
    Q_OBJECT

private slots:
    // The test runner calls each private slot as a test, and runs it once per row when a slot of
    // the same name ending in _data exists. This one has no table: with the current day selected
    // and only a task typed, the line means a timer, and the time line says so before Return.
    void todayWithoutATimeStartsATimerNow()
    {
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design"));
        QCOMPARE(panel.timeLine(*panel.reading().entry).text,
                 localizedText(QStringLiteral("quick_entry.time.starts_now"),
                               {localizedText(QStringLiteral("quick_entry.day_suffix.today"), {"10 Mar"})}));
        // The moment of Return counts, in whole minutes like every typed time.
        s.clock.advance(80);
        // The clock was moved after the line was typed and its time line read, so this tells apart
        // a start taken at typing (10:17) from one taken at Return. Advancing by 80 passes one
        // full minute, and the expected start is 10:18 with nothing left over.
        QVERIFY(panel.submit());

        const auto saved = s.saved();
        QCOMPARE(saved.size(), size_t(1));
        QVERIFY(saved.front()->isRunning());
        QCOMPARE(*saved.front()->startedAt(), berlin(10, 10, 18));
        QCOMPARE(saved.front()->task(), s.design);
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }

    // A length alone is time already spent: an entry that ends now, never a timer.
    void aTypedLengthSavesTheTimeJustSpent_data()
    {
        // Most rows count back from the scene's 10:17: one hour gives 09:17, one and a half hours
        // give 08:47 and 45 minutes give 09:32. Several spellings share the result 08:47, so a new
        // spelling can be checked against a known span.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("span");
        QTest::newRow("hours") << "design 1h"
                               << "09:17-10:17";
        QTest::newRow("hours and minutes, with notes") << "design 1h30 // api"
                                                       << "08:47-10:17";
        // The exception in this table: with a start typed before the plus, the length runs forward
        // from it, 15:00 plus 1:30 giving 16:30. The span lies after now and is still saved,
        // whereas a start alone at 15:00 is refused in refusalsKeepTheLine().
        QTest::newRow("a start and hours and minutes") << "design 15+1h30"
                                                       << "15:00-16:30";
        QTest::newRow("decimal hours") << "design 1.5h"
                                       << "08:47-10:17";
        QTest::newRow("minutes as min") << "design 90 min"
                                        << "08:47-10:17";
        QTest::newRow("minutes as mins") << "design 45 mins"
                                         << "09:32-10:17";
        QTest::newRow("hours written out") << "design 2 hours"
                                           << "08:17-10:17";
        QTest::newRow("an hour and minutes written out") << "design 1 hour 30 minutes"
                                                         << "08:47-10:17";
    }
    void aTypedLengthSavesTheTimeJustSpent()
    {
        QFETCH(QString, line);
        QFETCH(QString, span);
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, line);
        // Filling the day's place in the template with an empty string leaves the wording alone,
        // so the comparison does not depend on which day the panel would name. It catches a length
        // that is read as a timer even before Return.
        QVERIFY(!panel.timeLine(*panel.reading().entry)
                     .text.startsWith(text(QStringLiteral("quick_entry.time.starts_now")).arg(QString())));
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        // The fetched variable span hides the function of the same name, so the function needs the
        // leading colons.
        QCOMPARE(::span(*s.saved().front()), span);
        QCOMPARE(s.saved().front()->task(), s.design);
    }

    // A line ending now ends now, on whatever day it starts; a range typed for today over midnight
    // is last night's until tonight's has begun; the time line names the day as yesterday, today
    // or later today, with its date.
    void typedTimesLandWhereTheTimeLineSays_data()
    {
        // now is a clock time on 10 March. The time line and the saved entry are expected
        // separately, so a row fails both when the panel announces the wrong day and when it
        // announces the right one but saves another.
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("yesterdaySelected");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("timeLine");
        QTest::addColumn<QString>("saved");

        // The expected time lines hold an en dash and a middle dot, so the literals have to be
        // decoded as UTF-8 before they can equal the panel's text.
        const auto row = [](const char *name, QTime now, bool yesterday, const char *line, const char *timeLine,
                            const char *saved) {
            QTest::newRow(name) << now << yesterday << QString::fromUtf8(line) << QString::fromUtf8(timeLine)
                                << QString::fromUtf8(saved);
        };
        // 00:20 less 45 minutes is 23:35 on the 9th. The entry ends today but is recorded under
        // the day it starts on, 2026-03-09.
        row("after midnight, a length", {0, 20}, false, "design 45m", "23:35 – 00:20 · yesterday, 9 Mar",
            "-1 23:35-00:20 on 2026-03-09");
        row("after midnight, a range to now", {0, 20}, false, "design 23-now", "23:00 – 00:20 · yesterday, 9 Mar",
            "-1 23:00-00:20 on 2026-03-09");
        row("after midnight, last night's range", {0, 25}, false, "design 22:30-0:15", "22:30 – 00:15 · yesterday, 9 Mar",
            "-1 22:30-00:15 on 2026-03-09");
        // The counterpart of the row above: this range does not cross midnight and both its ends
        // have already passed today, so nothing moves it back to the 9th.
        row("after midnight, a range already over today", {0, 25}, false, "design 0:05-0:15", "00:05 – 00:15 · today, 10 Mar",
            "00:05-00:15 on 2026-03-10");
        // 23:50 on the 10th would be almost a day ahead at 00:10, so the start is taken from the
        // evening before and the timer has run for 20 minutes. The stored date is the 10th
        // although the start lies on the 9th.
        row("after midnight, a timer since last night", {0, 10}, false, "design 23:50", "Running since 23:50 · yesterday, 9 Mar",
            "running since -1 23:50 on 2026-03-10");
        // The end, 00:15, is still five minutes away, yet the range belongs to last night. What
        // decides is whether tonight's start has been reached, not whether the range is over.
        row("after midnight, last night's range still running", {0, 10}, false, "design 22:30-0:15",
            "22:30 – 00:15 · yesterday, 9 Mar", "-1 22:30-00:15 on 2026-03-09");
        row("before midnight, a range over midnight that has begun", {23, 0}, false, "design 22:30-0:15",
            "22:30 – 00:15 · later today, 10 Mar", "22:30-1 00:15 on 2026-03-10");
        // The boundary case: at exactly 23:00 a range starting at 23:00 counts as begun and stays
        // on the 10th. One hour earlier, in the next row, the same line goes to the 9th.
        row("before midnight, whole hours over midnight that have begun", {23, 0}, false, "design 23-1",
            "23:00 – 01:00 · later today, 10 Mar", "23:00-1 01:00 on 2026-03-10");
        row("evening, a range over midnight not begun yet", {22, 0}, false, "design 23-1",
            "23:00 – 01:00 · yesterday, 9 Mar", "-1 23:00-01:00 on 2026-03-09");
        // A range that does not cross midnight stays on the current day even when all of it lies
        // ahead; only ranges over midnight are moved back.
        row("noon, a range this afternoon", {12, 0}, false, "design 14-15", "14:00 – 15:00 · later today, 10 Mar",
            "14:00-15:00 on 2026-03-10");
        row("noon, a range this morning", {12, 0}, false, "design 9-10", "09:00 – 10:00 · today, 10 Mar",
            "09:00-10:00 on 2026-03-10");
        row("noon, from now", {12, 0}, false, "design now+30", "12:00 – 12:30 · later today, 10 Mar", "12:00-12:30 on 2026-03-10");
        // A length ends now, so it lands on the 10th although the 9th is selected, and so does the
        // range to now in the next row. The last row has two plain clock times, and those do
        // follow the selected day.
        row("yesterday selected, a length", {10, 17}, true, "design 1h", "09:17 – 10:17 · today, 10 Mar",
            "09:17-10:17 on 2026-03-10");
        row("yesterday selected, a range to now", {10, 17}, true, "design 9-now", "09:00 – 10:17 · today, 10 Mar",
            "09:00-10:17 on 2026-03-10");
        row("yesterday selected, a range", {10, 17}, true, "design 9-10", "09:00 – 10:00 · yesterday, 9 Mar",
            "-1 09:00--1 10:00 on 2026-03-09");
    }
    void typedTimesLandWhereTheTimeLineSays()
    {
        QFETCH(QTime, now);
        QFETCH(bool, yesterdaySelected);
        QFETCH(QString, line);
        QFETCH(QString, timeLine);
        QFETCH(QString, saved);
        CommitScene s;
        // The clock is set before the day is selected and the panel opened, so the line is read
        // and saved against the same now.
        s.clock.set(berlin(10, now.hour(), now.minute()));
        if (yesterdaySelected)
            s.selectYesterday();
        QuickEntryModel &panel = s.typed(s.acme, line);
        QCOMPARE(panel.timeLine(*panel.reading().entry).text, timeLine);
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(placed(*s.saved().front()), saved);
    }

    // At 02:20 in the second pass of the repeated hour, "2:10-2:40" would end in the future; the
    // first pass is over.
    void aRangeInTheRepeatedHourTakesThePassThatIsOver()
    {
        CommitScene s;
        // Clocks go back at 01:00 UTC that night, so 01:20 UTC is 02:20 for the second time. Read
        // in the second pass, the range would be 01:10 to 01:40 UTC and end 20 minutes ahead; in
        // the first pass it is 00:10 to 00:40 UTC, which is what the test expects to be saved.
        const QDateTime secondPass(QDate(2026, 10, 25), QTime(1, 20), Qt::UTC);
        // Checks the ground the test stands on: in a process whose local zone is not Berlin's,
        // this fails first and points at the zone instead of at the reading of the line.
        QCOMPARE(clock(secondPass), QStringLiteral("02:20"));
        s.clock.set(secondPass);
        // Moving the clock to October leaves the day selection to the test. A plain range lands on
        // the selected day, so that day has to be chosen along with the clock.
        s.f.model.selectDay(secondPass);
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design 2:10-2:40"));
        QCOMPARE(panel.timeLine(*panel.reading().entry).text, QStringLiteral("02:10 – 02:40 (0:30) · today, 25 Oct"));
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(*s.saved().front()->startedAt(), QDateTime(QDate(2026, 10, 25), QTime(0, 10), Qt::UTC));
        QCOMPARE(*s.saved().front()->endedAt(), QDateTime(QDate(2026, 10, 25), QTime(0, 40), Qt::UTC));
    }

    // What the time line says on the nights the clocks change and for the forms around "now":
    // a range with no length is refused before Return, a range over the skipped hour or over both
    // passes of a repeated hour names its length, "now-0:30" is the half hour just spent, a day
    // word stays a word.
    void timeLinesAroundClockChangesAndNow_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("line");
        // The footer key splits the table in two: a row that has one expects a refusal, and the
        // test returns before it looks at the saved columns, which stay empty there.
        QTest::addColumn<QString>("timeLine");  // empty: not checked
        QTest::addColumn<QString>("footerKey"); // a warning before Return: nothing is saved
        QTest::addColumn<QString>("savedUtc");
        QTest::addColumn<QString>("savedNotes");

        // In spring the clocks jump from 02:00 to 03:00 at 01:00 UTC, so these two instants read
        // 03:00, the first minute after the jump, and 04:00. In autumn 02:30 UTC reads 03:30, when
        // both passes of the repeated hour are over.
        const QDateTime springNightAtThree(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
        const QDateTime springNightAtFour(QDate(2026, 3, 29), QTime(2, 0), Qt::UTC);
        const QDateTime autumnNightAtHalfPastThree(QDate(2026, 10, 25), QTime(2, 30), Qt::UTC);
        const QDateTime morning(QDate(2026, 3, 10), QTime(9, 17), Qt::UTC); // 10:17 in Berlin
        // 02:10 does not exist that night, and at 03:00 the time from it to now comes to nothing,
        // so the line is refused as an empty range instead of being saved with an odd length.
        QTest::newRow("spring night, from a skipped time to now")
            << springNightAtThree << "design 2:10-now" << "" << "quick_entry.time.empty_range" << "" << "";
        // From 01:30 to 03:30 the clock face shows two hours, but only one passes: 00:30 to 01:30
        // UTC. The time line adds the real length in brackets because the two clock times alone
        // would mislead.
        QTest::newRow("spring night, a range over the skipped hour")
            << springNightAtFour << "design 1:30-3:30" << QStringLiteral("01:30 – 03:30 (1:00) · today, 29 Mar") << ""
            << "00:30-01:30" << "";
        // The length is counted in real time: 45 minutes from 01:45, or 00:45 UTC, reach 01:30
        // UTC, which the clock shows as 03:30.
        QTest::newRow("spring night, a length over the skipped hour")
            << springNightAtFour << "design 1:45+45" << QStringLiteral("01:45 – 03:30 (0:45) · today, 29 Mar") << ""
            << "00:45-01:30" << "";
        QTest::newRow("spring night, a range after the skipped hour")
            << springNightAtFour << "design 3:05-3:50" << QStringLiteral("03:05 – 03:50 · today, 29 Mar") << ""
            << "01:05-01:50" << "";
        // The end reads earlier than the start but does not mean the next day: 02:35 in the first
        // pass is 00:35 UTC and 02:20 in the second is 01:20 UTC, 45 minutes later.
        QTest::newRow("autumn night, a range over both passes")
            << autumnNightAtHalfPastThree << "design 2:35-2:20" << QStringLiteral("02:35 – 02:20 (0:45) · today, 25 Oct")
            << "" << "00:35-01:20" << "";
        QTest::newRow("now minus a clock length") << morning << "design now-0:30"
                                                  << QStringLiteral("09:47 – 10:17 · today, 10 Mar") << ""
                                                  << "08:47-09:17" << "";
        QTest::newRow("now minus minutes") << morning << "design now - 45m"
                                           << QStringLiteral("09:32 – 10:17 · today, 10 Mar") << ""
                                           << "08:32-09:17" << "";
        // What follows the minus decides its meaning. A bare 17 is a clock hour, giving a range
        // from 10:17 to 17:00, while "0:30" and "45m" in the rows before are lengths taken back
        // from now.
        QTest::newRow("now minus a bare hour runs to it") << morning << "design now-17"
                                                          << QStringLiteral("10:17 – 17:00 · later today, 10 Mar")
                                                          << "" << "09:17-16:00" << "";
        QTest::newRow("now plus minutes ends later today") << morning << "design now+30"
                                                           << QStringLiteral("10:17 – 10:47 · later today, 10 Mar")
                                                           << "" << "09:17-09:47" << "";
        // The range stays on the selected day, the 10th, and the day word moves nothing. It is
        // kept in the entry as its note.
        QTest::newRow("a day word stays a word") << morning << "design yesterday 9-10"
                                                 << QStringLiteral("09:00 – 10:00 · today, 10 Mar") << ""
                                                 << "08:00-09:00" << "yesterday";
    }
    void timeLinesAroundClockChangesAndNow()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, line);
        QFETCH(QString, timeLine);
        QFETCH(QString, footerKey);
        QFETCH(QString, savedUtc);
        QFETCH(QString, savedNotes);
        CommitScene s;
        s.clock.set(now);
        s.f.model.selectDay(now);
        QuickEntryModel &panel = s.typed(s.acme, line);
        const QuickEntryReading reading = panel.reading();
        if (!timeLine.isEmpty())
            QCOMPARE(panel.timeLine(*reading.entry).text, timeLine);
        // Taken before Return, so the warning checked here comes from reading the line alone and
        // not from a refused save.
        const QuickEntryFooter footer = panel.stageFooter(reading);
        QCOMPARE(footer.showsWarning, !footerKey.isEmpty());
        // True is expected in both halves of the table: a Return that ends in a warning was
        // handled too. Whether something was saved shows only in the entries read on the next
        // line.
        QVERIFY(panel.submit());
        const auto saved = s.saved();
        if (!footerKey.isEmpty()) {
            QCOMPARE(footer.help, text(footerKey));
            QVERIFY(saved.empty());
            QVERIFY(!s.host.closed());
            QCOMPARE(panel.text(), line);
            QCOMPARE(panel.stageFooter(panel.reading()), (QuickEntryFooter{text(footerKey), true}));
            QVERIFY(!s.f.model.pending().errorMessage);
            return;
        }
        QCOMPARE(saved.size(), size_t(1));
        // Compared in UTC because local clock times cannot tell the two passes of the repeated
        // hour apart: 02:20 stands for both 00:20 and 01:20 UTC on that night.
        const auto utc = [](const QDateTime &instant) { return instant.toUTC().toString(QStringLiteral("HH:mm")); };
        QCOMPARE(utc(*saved.front()->startedAt()) + u'-' + utc(*saved.front()->endedAt()), savedUtc);
        QCOMPARE(saved.front()->notes().value_or(QString()), savedNotes);
    }

    // A save the store refuses keeps the panel and the typed line, and says why there, not in an
    // alert behind it.
    void aFailedSaveKeepsThePanelAndTheLine_data()
    {
        // The two rows fail at different depths: one throws from the hook the model calls on
        // committing, the other lets the real database turn the write down. Both have to end in
        // the same state of the panel.
        QTest::addColumn<bool>("byTheEngine"); // the file made read-only under the application
        QTest::addColumn<QString>("reason");
        QTest::newRow("the save fails") << false << QStringLiteral("disk full");
        QTest::newRow("the engine refuses") << true << localizedText(QStringLiteral("store.error.in_use.read_only"));
    }
    void aFailedSaveKeepsThePanelAndTheLine()
    {
        QFETCH(bool, byTheEngine);
        QFETCH(QString, reason);
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design 9-10 // standup"));
        QSqlDatabase database = s.f.model.store().container().database();
        if (byTheEngine)
            QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=ON")));
        else
            s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        QVERIFY(panel.submit());
        // Both obstacles are taken away whichever row runs, since undoing one that was not set
        // changes nothing. This must come before the second submit() below, which expects the
        // store to accept the entry.
        s.f.model.commitPersistOverride = nullptr;
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=OFF")));

        QVERIFY(s.saved().empty());
        QVERIFY(!s.host.closed());
        QCOMPARE(panel.text(), QStringLiteral("design 9-10 // standup"));
        QVERIFY(panel.lockedSelection());
        const QuickEntryFooter footer = panel.stageFooter(panel.reading());
        QVERIFY(footer.showsWarning);
        // Looks for the reason inside the help text and not for an exact match, so the panel may
        // put words of its own around it.
        QVERIFY2(footer.help.contains(reason), qPrintable(footer.help));
        QVERIFY(!s.f.model.pending().errorMessage);

        // Return again once the store takes it: the same line is saved.
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(span(*s.saved().front()), QStringLiteral("09:00-10:00"));
        QCOMPARE(s.saved().front()->notes(), std::optional(QStringLiteral("standup")));
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }

    // A word quick entry does not read stays in the entry, shown as its note before Return; a clock
    // time is never passed over for a length typed after it.
    void wordsNotReadStayInTheEntry_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("savedSpan"); // empty: nothing saved
        QTest::addColumn<QString>("notes");     // shown before Return, then saved

        // These lines name the project themselves, unlike those passed to typed(). The first
        // Return therefore only locks the project and any task named, and the rest of the line is
        // read on the second.
        QTest::newRow("a day word before a range") << "acme design yesterday 9-10"
                                                   << "09:00-10:00"
                                                   << "yesterday";
        QTest::newRow("a weekday before a range, with notes") << "acme design friday 9-10 // call"
                                                              << "09:00-10:00"
                                                              << "friday call";
        // A plus with no start before it is not read as a length, so "+1:15" becomes the note.
        // With no time left in the line, the entry is a timer from now, 10:17.
        QTest::newRow("a plus and a length") << "globex +1:15"
                                             << "running since 10:17"
                                             << "+1:15";
        // Had the 45 minutes been taken and the clock time dropped, the entry would be 09:32 to
        // 10:17, which is not what was typed. The line is refused as unrecognised instead.
        QTest::newRow("a clock time before a length") << "acme design yesterday 14:00 for 45m"
                                                      << ""
                                                      << "";
    }
    void wordsNotReadStayInTheEntry()
    {
        QFETCH(QString, line);
        QFETCH(QString, savedSpan);
        QFETCH(QString, notes);
        CommitScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(line);
        QVERIFY(panel.submit());
        QVERIFY(panel.lockedSelection());
        // Kept in a local because row below is a reference into it; calling first() on a temporary
        // would leave that reference dangling. It also preserves the row as it stood before the
        // Return that saves.
        const QuickEntrySuggestions shown = panel.display().suggestions;
        const QuickEntryRow &row = shown.sections.first().rows.first();
        QVERIFY(row.highlighted);
        QVERIFY(panel.submit());
        if (savedSpan.isEmpty()) {
            QVERIFY(s.saved().empty());
            QCOMPARE(panel.stageFooter(panel.reading()),
                     (QuickEntryFooter{text(QStringLiteral("quick_entry.time.unrecognized")), true}));
            return;
        }
        QVERIFY2(row.detail.endsWith(localizedText(QStringLiteral("quick_entry.note"), {notes})),
                 qPrintable(row.detail));
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(span(*s.saved().front()), savedSpan);
        QCOMPARE(s.saved().front()->notes().value_or(QString()), notes);
    }

    // A timer can start only now, so a bare task on another selected day needs a typed range.
    // Follows the error through its life: shown by Return, gone by itself after the delay, shown
    // again by another Return, gone at once on an edit. The range then typed is saved on the
    // selected 9th.
    void anotherDayNeedsARangeAndTheErrorHides()
    {
        CommitScene s;
        s.selectYesterday();
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design"));
        // Shortened so that the test need not sit through the normal delay, and set before the
        // first Return, which starts it. The wait below polls for up to two seconds, so a slow
        // machine has room.
        panel.setHistoricalTimeErrorDelay(50ms);
        QVERIFY(panel.submit());

        QVERIFY(s.saved().empty());
        QVERIFY(!s.host.closed());
        QVERIFY(panel.showsHistoricalTimeError());
        const QuickEntryReading reading = panel.reading();
        QCOMPARE(panel.stageFooter(reading),
                 (QuickEntryFooter{text(QStringLiteral("quick_entry.time.range_required.footer")), true}));
        const QuickEntryTimeLine line = panel.timeLine(*reading.entry);
        QVERIFY(line.emphasized);
        QCOMPARE(line.text, localizedText(QStringLiteral("quick_entry.time.range_required"),
                                          {localizedText(QStringLiteral("quick_entry.day_suffix"), {"9 Mar"})}));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.showsHistoricalTimeError(), 2000);
        QVERIFY(!panel.stageFooter(panel.reading()).showsWarning);

        QVERIFY(panel.submit());
        QVERIFY(panel.showsHistoricalTimeError());
        panel.setText(QStringLiteral("design 9-10"));
        QVERIFY(!panel.showsHistoricalTimeError());
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(s.saved().front()->spentDate(), QStringLiteral("2026-03-09"));
        QCOMPARE(span(*s.saved().front()), QStringLiteral("09:00-10:00"));
    }

    // Each Return has to restart the delay. With 300 ms, the hiding due from the first Return
    // falls at about 300 and that from the second, given at 200, at about 500. The check at about
    // 400 sits between them, so the delay and the two waits have to be changed together.
    void aSecondReturnKeepsTheErrorForTheFullDelay()
    {
        CommitScene s;
        s.selectYesterday();
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design"));
        panel.setHistoricalTimeErrorDelay(300ms);
        QVERIFY(panel.submit());
        QTest::qWait(200);
        QVERIFY(panel.submit());
        QTest::qWait(200);
        // The first hiding came and found a newer showing.
        QVERIFY(panel.showsHistoricalTimeError());
        QTRY_VERIFY_WITH_TIMEOUT(!panel.showsHistoricalTimeError(), 2000);
    }

    // The limit lies just above 16 hours: 0-16 passes in silence and one more minute warns. "9to5"
    // is read as 09:00 to 05:00 the next morning, 20 hours, not as an afternoon end. A line with a
    // start only has no range to measure, and this warning stays away.
    void unusuallyLongRanges_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hours"); // empty: no warning
        QTest::newRow("16 hours") << "design 0-16"
                                  << "";
        QTest::newRow("16 hours and a minute") << "design 0-16:01"
                                               << "16:01";
        QTest::newRow("through the night") << "design 9to5"
                                           << "20:00";
        QTest::newRow("no end") << "design 9"
                                << "";
    }

    // Nothing is submitted here. The warning and the footer come from the same reading, so the
    // footer must show exactly this text, or none when the range is of ordinary length.
    void unusuallyLongRanges()
    {
        QFETCH(QString, line);
        QFETCH(QString, hours);
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, line);
        const QuickEntryReading reading = panel.reading();
        const auto warning = panel.unusuallyLongWarning(*reading.entry);
        if (hours.isEmpty()) {
            QVERIFY(!warning);
            QVERIFY(!panel.stageFooter(reading).showsWarning);
        } else {
            QCOMPARE(warning, localizedText(QStringLiteral("entry.time.unusually_long"), {hours}));
            QCOMPARE(panel.stageFooter(reading), (QuickEntryFooter{*warning, true}));
        }
    }

    // A length that is probably a mistake is not saved by the Return typed with the line: that one
    // asks, with the time line set apart; a second Return given once the question could be read
    // saves it, an early one does nothing, and an edit asks again.
    void unusualLengthsTakeASecondReturn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("span");
        // 06:00 to 10:17 is 4:17, long enough for a timer to be questioned, while the timer since
        // 09:30 in refusalsKeepTheLine(), 47 minutes old, starts without a question.
        QTest::newRow("a timer since the early morning")
            << "design 6" << localizedText(QStringLiteral("quick_entry.time.long_timer"), {"4:17"})
            << "running since 06:00";
        QTest::newRow("a range through the night")
            << "design 9to5" << localizedText(QStringLiteral("entry.time.unusually_long"), {"20:00"}) << "09:00-05:00";
    }
    void unusualLengthsTakeASecondReturn()
    {
        QFETCH(QString, line);
        QFETCH(QString, warning);
        QFETCH(QString, span);
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, line);
        // With an hour to settle, a second Return inside this test is bound to be too early, so
        // the loop can check that it is ignored without depending on how fast the test runs.
        panel.setLengthConfirmationSettle(1h);
        QCOMPARE(panel.stageFooter(panel.reading()), (QuickEntryFooter{warning, true}));
        QVERIFY(!panel.timeLine(*panel.reading().entry).emphasized);

        const QuickEntryFooter asking{
            localizedText(QStringLiteral("quick_entry.time.confirm_length"), {warning}), true};
        // The first round ends with an edit that adds only a space: the line reads the same, but
        // the question is withdrawn and the plain warning returns. The second round then has to go
        // through the whole question again, and it leaves the question open for the Return after
        // the loop.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(panel.submit());
            QVERIFY(s.saved().empty());
            QVERIFY(!s.host.closed());
            QVERIFY(panel.awaitsLengthConfirmation());
            QCOMPARE(panel.stageFooter(panel.reading()), asking);
            const QuickEntryRow row = panel.display().suggestions.sections.first().rows.first();
            // The part of the row set apart must be the time line, character for character. The
            // check on its length that follows keeps two empty strings from passing as a match.
            QCOMPARE(row.detail.mid(row.emphasisStart, row.emphasisLength),
                     panel.timeLine(*panel.reading().entry).text);
            QVERIFY(row.emphasisLength > 0);
            // Typed straight after the first, the second Return came before the question was seen.
            QVERIFY(panel.submit());
            QVERIFY(s.saved().empty());
            QCOMPARE(panel.stageFooter(panel.reading()), asking);
            if (round == 0) {
                // An edit is a new line: its first Return asks again.
                panel.setText(line + u' ');
                QVERIFY(!panel.awaitsLengthConfirmation());
                QCOMPARE(panel.stageFooter(panel.reading()), (QuickEntryFooter{warning, true}));
            }
        }
        // The question is already open, raised while the settle time was an hour. Lowering it now
        // is enough for the next Return to save, so the settle time is applied when Return arrives
        // and not fixed when the question appears.
        panel.setLengthConfirmationSettle(0ms);
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(::span(*s.saved().front()), span);
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }

    // Words typed to find a task that name none are saved as the note, and the row Return saves
    // says that they matched no task, where "No task" would otherwise stand.
    void wordsThatNameNoTaskAreHinted_data()
    {
        QTest::addColumn<bool>("withTasks");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("taskText");
        QTest::addColumn<QString>("notes");
        // The words are saved as the note in all three rows; only the hint differs. It quotes the
        // words searched for, without the notes typed after the slashes.
        QTest::newRow("a misspelt task") << true << "desgin 30m"
                                         << localizedText(QStringLiteral("quick_entry.no_task_matches"), {"desgin"})
                                         << "desgin";
        QTest::newRow("two words, with notes") << true << "api revew 30m // call"
                                               << localizedText(QStringLiteral("quick_entry.no_task_matches"),
                                                                {"api revew"})
                                               << "api revew call";
        // Globex has no task that could have matched, so a hint about a failed match would say
        // nothing useful and the plain "No task" stands.
        QTest::newRow("a project without tasks") << false << "desgin 30m"
                                                 << localizedText(QStringLiteral("quick_entry.no_task")) << "desgin";
    }
    void wordsThatNameNoTaskAreHinted()
    {
        QFETCH(bool, withTasks);
        QFETCH(QString, line);
        QFETCH(QString, taskText);
        QFETCH(QString, notes);
        CommitScene s;
        QuickEntryModel &panel = s.typed(withTasks ? s.acme : s.globex, line);
        const QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, QuickEntrySuggestions::Block::entrySummary);
        const QuickEntryRow &row = shown.sections.first().rows.first();
        // The separator is part of the comparison, so the task text has to end there. Without it,
        // a longer text that merely begins with the same words would pass.
        QVERIFY2(row.detail.startsWith(taskText + QStringLiteral(" \u00B7 ")), qPrintable(row.detail));
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(s.saved().front()->task(), nullptr);
        QCOMPARE(s.saved().front()->notes().value_or(QString()), notes);
    }

    // The toggle turns the detected place round, so toggling at home gives false and toggling at
    // the office gives true. With tracking off the detection counts for nothing: at home is still
    // saved as false.
    void workFromHomeIsSavedOnlyWithTracking_data()
    {
        QTest::addColumn<bool>("atHome");
        QTest::addColumn<bool>("toggled");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("fromHome");
        QTest::newRow("detected at home") << true << false << true << true;
        QTest::newRow("detected, toggled off") << true << true << true << false;
        QTest::newRow("at the office, toggled on") << false << true << true << true;
        QTest::newRow("tracking off") << true << false << false << false;
    }

    void workFromHomeIsSavedOnlyWithTracking()
    {
        QFETCH(bool, atHome);
        QFETCH(bool, toggled);
        QFETCH(bool, tracking);
        QFETCH(bool, fromHome);
        CommitScene s;
        s.home.atHome = atHome;
        s.f.prefs.setWfhTrackingEnabled(tracking);
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("design 9-10"));
        if (toggled)
            panel.toggleWorkFromHome();
        // With tracking off the display holds no value at all, which is different from holding
        // false: there is then nothing to show or toggle.
        QCOMPARE(panel.display().workFromHome.has_value(), tracking);
        QVERIFY(panel.submit());
        QCOMPARE(s.saved().size(), size_t(1));
        QCOMPARE(s.saved().front()->fromHome(), fromHome);
    }

    // Two kinds of refusal share this table. Where the footer key is filled, the line itself
    // already shows the fault and Return repeats the same text. Where only the refusal key is
    // filled, the line reads well and the reason appears on Return. Rows with neither are saved,
    // and the last three columns apply to them alone.
    void refusalsKeepTheLine_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("taskLocked"); // with the separate task step
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("footerKey");  // the warning before Return; empty for none
        QTest::addColumn<QString>("refusalKey"); // after Return; empty when saved
        QTest::addColumn<QString>("savedSpan");
        QTest::addColumn<QString>("savedTask");
        QTest::addColumn<QString>("savedNotes");

        QTest::newRow("time entries read-only") << "read-only"
                                                << "acme" << false << "design 9-10"
                                                << ""
                                                << "entry.refusal.time_entries_read_only"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("project no longer usable") << "project not usable"
                                                  << "acme" << false << "design 9-10"
                                                  << ""
                                                  << "entry.refusal.project_not_usable"
                                                  << ""
                                                  << ""
                                                  << "";
        // Equal ends mean an empty range, not a full day from 09:00 to 09:00.
        QTest::newRow("same start and end") << ""
                                            << "acme" << false << "design 9-9"
                                            << "quick_entry.time.empty_range"
                                            << "quick_entry.time.empty_range"
                                            << ""
                                            << ""
                                            << "";
        // The readable 9 is not used on its own: that would quietly start a timer since 09:00 from
        // a line that was meant as a range. The next row does the same with the start side.
        QTest::newRow("end side unreadable") << ""
                                             << "acme" << false << "design 9-99"
                                             << "quick_entry.time.unrecognized"
                                             << "quick_entry.time.unrecognized"
                                             << ""
                                             << ""
                                             << "";
        QTest::newRow("start side unreadable") << ""
                                               << "acme" << false << "design 99-10"
                                               << "quick_entry.time.unrecognized"
                                               << "quick_entry.time.unrecognized"
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("a length that cannot be read") << ""
                                                      << "acme" << false << "design 2.5 min"
                                                      << "quick_entry.time.unrecognized"
                                                      << "quick_entry.time.unrecognized"
                                                      << ""
                                                      << ""
                                                      << "";
        // It is 10:17, so a timer since 15:00 would start in the future. A start that has passed,
        // as in the next row, is accepted and the timer runs from it.
        QTest::newRow("start later than now") << ""
                                              << "acme" << false << "design 15:00"
                                              << "quick_entry.time.future_start"
                                              << "quick_entry.time.future_start"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("a timer since earlier today") << ""
                                                     << "acme" << false << "design 9:30"
                                                     << ""
                                                     << ""
                                                     << "running since 09:30"
                                                     << "Design"
                                                     << "";
        QTest::newRow("project without tasks") << ""
                                               << "globex" << false << "9-10 // standup"
                                               << ""
                                               << ""
                                               << "09:00-10:00"
                                               << ""
                                               << "standup";
        QTest::newRow("project without tasks, a task required") << "task required"
                                                                << "globex" << false << "9-10"
                                                                << "quick_entry.task_required"
                                                                << "quick_entry.task_required"
                                                                << ""
                                                                << ""
                                                                << "";
        // With no separate task step, words before the time are looked up as a task; when none
        // fits they open the note, and the text after the slashes follows after a space.
        QTest::newRow("words that name no task are notes") << ""
                                                           << "acme" << false << "fix login 9-10 // urgent"
                                                           << ""
                                                           << ""
                                                           << "09:00-10:00"
                                                           << ""
                                                           << "fix login urgent";
        // The task is already locked here, so words in the line are not looked up as a task, and
        // those after the time go into the note in the same way.
        QTest::newRow("words in the details are notes") << ""
                                                        << "acme" << true << "9-10 call with Bob // urgent"
                                                        << ""
                                                        << ""
                                                        << "09:00-10:00"
                                                        << "Design"
                                                        << "call with Bob urgent";
        QTest::newRow("details with a task, a task required") << "task required"
                                                              << "acme" << true << "9-10"
                                                              << ""
                                                              << ""
                                                              << "09:00-10:00"
                                                              << "Design"
                                                              << "";
    }

    // Runs each row through the same steps: arrange the condition, lock, type, read the footer,
    // press Return. It then checks either that nothing changed but the reason shown, or what was
    // saved.
    void refusalsKeepTheLine()
    {
        QFETCH(QString, condition);
        QFETCH(QString, project);
        QFETCH(bool, taskLocked);
        QFETCH(QString, line);
        QFETCH(QString, footerKey);
        QFETCH(QString, refusalKey);
        QFETCH(QString, savedSpan);
        QFETCH(QString, savedTask);
        QFETCH(QString, savedNotes);

        CommitScene s;
        FakeSyncProvider &provider = s.f.provider();
        if (condition == u"read-only")
            provider.capabilitiesValue.timeEntries = FeatureAccess::readOnly;
        else if (condition == u"task required")
            provider.capabilitiesValue.requiresTaskForTimeEntries = true;
        else if (condition == u"project not usable")
            provider.notUsable.insert(SyncRecordReference{SyncRecordKind::project, s.acme->id()});
        // Set before the panel opens, as the rows with a locked task rely on the separate step.
        // Those rows all use Acme, because design belongs to it and would not fit under Globex.
        s.f.prefs.setQuickEntrySeparateTaskStep(taskLocked);
        QuickEntryModel &panel = s.open();
        panel.lockProject(project == u"acme" ? s.acme : s.globex);
        if (taskLocked)
            panel.lockTask(s.design);
        panel.setText(line);

        const QuickEntryFooter before = panel.stageFooter(panel.reading());
        QCOMPARE(before.showsWarning, !footerKey.isEmpty());
        if (!footerKey.isEmpty())
            QCOMPARE(before.help, text(footerKey));

        QVERIFY(panel.submit());
        const auto saved = s.saved();
        if (!refusalKey.isEmpty()) {
            QVERIFY(saved.empty());
            QVERIFY(!s.host.closed());
            QCOMPARE(panel.text(), line);
            QVERIFY(panel.lockedSelection());
            QCOMPARE(panel.stageFooter(panel.reading()), (QuickEntryFooter{text(refusalKey), true}));
            // The next edit hides the reason.
            panel.setText(line + u' ');
            // Asks for the refusal and not for the footer, because a line such as "design 9-9"
            // goes on warning by itself after the edit; only the reason left by Return has to go.
            QCOMPARE(panel.refusal(), std::nullopt);
            return;
        }
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(span(*saved.front()), savedSpan);
        // An entry without a task compares as an empty name, which is how the table writes it.
        QCOMPARE(saved.front()->task() ? saved.front()->task()->name() : QString(), savedTask);
        QCOMPARE(saved.front()->notes().value_or(QString()), savedNotes);
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }

    // The summary row has to show the note exactly as it will be saved, both parts joined.
    // Activating the row saves at once, with no Return in between, so the row does the same as
    // submit().
    void summaryRowShowsTheWordsAsTheNote()
    {
        CommitScene s;
        QuickEntryModel &panel = s.typed(s.acme, QStringLiteral("fix login 9-10 // urgent"));
        const QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, QuickEntrySuggestions::Block::entrySummary);
        const QuickEntryRow &row = shown.sections.first().rows.first();
        QVERIFY(row.highlighted);
        QVERIFY(row.detail.endsWith(localizedText(QStringLiteral("quick_entry.note"), {"fix login urgent"})));
        QVERIFY(panel.activateRow(row.index));
        QCOMPARE(s.saved().size(), size_t(1));
    }

    void commandsCloseOnlyWhenTheyWorked()
    {
        CommitScene s;
        // Commits the running timer before the hook is set, since from then on every commit throws
        // and the timer itself would not get in.
        s.running(s.globex, nullptr, berlin(10, 9));
        s.commit();
        s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        const LogCapture log;
        QuickEntryModel &panel = s.open();
        // Opened while a timer runs and with nothing typed, the panel lands on that timer, and
        // Return acts on it. The action fails in the store, so the timer must still be there
        // afterwards and the panel must stay open.
        QVERIFY(panel.reading().isTimerLanding);
        QVERIFY(panel.submit());
        QVERIFY(!s.host.closed());
        // The store's reason shows in the panel, not in an alert behind it.
        const QuickEntryFooter footer = panel.stageFooter(panel.reading());
        QVERIFY(footer.showsWarning);
        QVERIFY2(footer.help.contains(QStringLiteral("disk full")), qPrintable(footer.help));
        QVERIFY(!s.f.model.pending().errorMessage);
        QVERIFY(s.f.model.caches().runningEntry());

        // The second half takes its refusal from the host instead of the store. As with a failed
        // save, the choice of the row counts as handled, but the typed command stays and the
        // reason shows in the footer.
        s.host.switchOutcome = Outcome::refused(textKey("store.refusal.record_missing"));
        panel.setText(QStringLiteral("/switch "));
        const StoreProfile other{QUuid::createUuid(), QStringLiteral("Other"), SyncProviderKind::local, berlin(1, 9),
                                 std::nullopt};
        // Puts a second profile after the present one, so that row 1, counted from zero, is the
        // other profile and there is something to switch to.
        s.f.model.setProfiles({s.f.model.profiles().value(0, other), other});
        QVERIFY(panel.chooseRow(1));
        QVERIFY(!s.host.closed());
        QCOMPARE(panel.text(), QStringLiteral("/switch "));
        QCOMPARE(panel.stageFooter(panel.reading()).help, text(QStringLiteral("store.refusal.record_missing")));
    }

    // The provider declares the running entry not editable after it has been committed, so the
    // timer exists but may not be stopped. The landing leaves the stop action out, while the typed
    // command still lists its row, disabled.
    void stopCommandIsOffForAProtectedTimer()
    {
        CommitScene s;
        const auto timer = s.running(s.globex, nullptr, berlin(10, 9));
        s.commit();
        s.f.provider().notEditable.insert(SyncRecordReference{SyncRecordKind::entry, timer->id()});
        QuickEntryModel &panel = s.open();
        // No stop action on the landing either; the project rows remain.
        const QList<QuickEntryTimerAction> actions = panel.reading().timerActions;
        QCOMPARE(actions.size(), 2);
        QVERIFY(std::none_of(actions.begin(), actions.end(),
                             [](const auto &action) { return action.kind == QuickEntryTimerAction::Kind::stop; }));
        panel.setText(QStringLiteral("/stop"));
        const auto rows = quickCommandResults(panel.reading().command, panel.commandContext());
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().isEnabled);
        // False here, unlike in the refused saves above: a disabled row gives Return nothing to
        // do, so no reason is shown for it to report, the host hears nothing and the timer runs
        // on.
        QVERIFY(!panel.submit());
        QVERIFY(s.host.calls.isEmpty());
        QVERIFY(timer->isRunning());
    }
};

// Registers the class with the test program. The moc file included after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
TICKWELL_TEST(QuickEntryCommitTest)
#include "QuickEntryCommitTest.moc"
