/*
 * Saves an entry at a fixed instant in a chosen zone and compares the stored start and end as UTC
 * instants, which stay unambiguous when a clock time occurs twice. Each table row builds one
 * ClockChangeScene, then its path text selects quick entry, the editor, the editor with prefilled
 * times, or the week view's end adjustment. The result is read back through saved(). A row that
 * expects a running entry also advances the fixed clock and stops the timer, to check its length.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingQuickEntryHost.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "editor/EntryEditorModel.h"
#include "prefs/MainWindowLayout.h"
#include "quickentry/QuickEntryModel.h"
#include "time/LocalCalendar.h"
#include "week/TimelineMinuteDate.h"
#include "week/WeekContentModel.h"

#include <QTest>

namespace {

// Instants are written in UTC because a local 02:30 in the repeated hour would name two of them.
QDateTime utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

// Minutes into the day of a "HH:mm" text.
double minuteOf(const QString &clock)
{
    // "02:05" gives 2 * 60 + 5 = 125. The text must have this form: an invalid QTime reports -1
    // for both parts, which would give -61.
    const QTime time = QTime::fromString(clock, QStringLiteral("HH:mm"));
    return time.hour() * 60 + time.minute();
}

// A model at `now` in `zone`, with the project "Acme" and its task "Build", and an entry of Acme /
// Build from `start` when given (running without `end`).
struct ClockChangeScene {
    // Member order matters: the zone and clock are set up before the fixture and the objects
    // created from it, and are destroyed after them.
    TimeZoneGuard zone;
    FixedClock clock;
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);
    // Null when the scene starts without an entry; the test and saved() both branch on that.
    std::shared_ptr<StoredEntry> existing;

    ClockChangeScene(const QByteArray &zoneName, const QDateTime &now, const QDateTime &start, const QDateTime &end)
        : zone(zoneName), clock(now)
    {
        // An invalid start means no entry at all, and a valid start with an invalid end means a
        // running one. The length comes from the two instants, so it is elapsed time and not a
        // difference of clock times.
        if (start.isValid()) {
            existing = end.isValid() ? f.entry(start, start.secsTo(end)) : f.running(start);
            existing->setProject(project);
            existing->setTask(task);
        }
        // The entry is committed before the model reloads, so that the reload finds it in the
        // store.
        f.commit();
        f.model.reloadFromStore();
    }

    bool quickEntry(const QString &line)
    {
        RecordingQuickEntryHost host;
        QuickEntryModel panel(f.model, host, QString(), std::nullopt);
        panel.setUp();
        // With the project locked before the text is set, the line needs only the task and times,
        // such as "build 02:10-02:30".
        panel.lockProject(project);
        panel.setText(line);
        return panel.submit();
    }
    bool editor(const EditTarget &target, const QString &start, const QString &end)
    {
        EntryEditorModel editor(f.model, target, EntryEditorModel::Presentation::sheet, {}, {});
        editor.setProjectId(project->id());
        editor.setTaskId(task->id());
        // An empty text means the field is never touched, so the instant already held by the
        // target has to survive the save. The rows that only end a timer and the placeholder rows
        // rely on this.
        if (!start.isEmpty())
            editor.setStartText(start);
        if (!end.isEmpty())
            editor.setEndText(end);
        return editor.commit();
    }
    // The week view's grip moves the end of the existing entry a quarter of an hour later.
    void laterEndOnTheWeekTimeline()
    {
        MainWindowLayout layout;
        WeekContentModel week(f.model, layout);
        week.rebuildNow();
        // Needs an existing entry with a start, since both are dereferenced. The day passed is the
        // local day of that start, and 15 is the shift in minutes: an end at 01:30 UTC becomes
        // 01:45 UTC.
        week.adjustEntryEnd(existing->id(), LocalCalendar::startOfDay(*existing->startedAt()), 15);
    }

    // Gives the entry the scene began with, or else the single entry in the store. None or several
    // give null, so a save that created two entries fails the test.
    std::shared_ptr<StoredEntry> saved()
    {
        if (existing)
            return existing;
        const auto entries = f.context().fetch<StoredEntry>();
        return entries.size() == 1 ? entries.front() : nullptr;
    }
};

} // namespace

// Saving in the night of a clock change: a known instant keeps what it is, a typed time of the
// hour the clock repeats means the pass now is in, and the skipped hour is the end of the gap.
class ClockChangeSavingTest : public QObject
{
    Q_OBJECT

private slots:
    // For quick entry the start column holds the whole typed line and end stays empty; for the
    // editor and placeholder paths they hold clock times. The week end path uses neither.
    void savesTheInstantsMeant_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // quick entry (the line after the project), editor (a new entry, or the end of the
        // existing one), week placeholder (its minutes, saved by its editor), week end (the
        // existing entry's end 15 minutes later)
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("existingStart"); // invalid: none
        QTest::addColumn<QDateTime>("existingEnd");   // invalid: running
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QDateTime>("expectedStart");
        QTest::addColumn<QDateTime>("expectedEnd"); // invalid: running

        const QByteArray berlin("Europe/Berlin");
        const QByteArray newYork("America/New_York");
        const QDateTime none;
        // Berlin on 25 October 2026: 02:00-03:00 is 00:00-01:00 UTC in summer time, then again
        // 01:00-02:00 UTC in winter time.
        QTest::newRow("berlin, quick entry timer in the second pass")
            << berlin << "quick entry" << utc(10, 25, 1, 3) << none << none << "build"
            << "" << utc(10, 25, 1, 3) << none;
        // Both this instant and the one in the row above read 02:03 on the clock, so only the
        // stored instant tells them apart.
        QTest::newRow("berlin, quick entry timer in the first pass")
            << berlin << "quick entry" << utc(10, 25, 0, 3) << none << none << "build"
            << "" << utc(10, 25, 0, 3) << none;
        // Now is 02:50 in winter time, so 02:10 means 01:10 UTC. The same text in the next row,
        // typed an hour earlier, means 00:10 UTC.
        QTest::newRow("berlin, quick entry range typed in the second pass")
            << berlin << "quick entry" << utc(10, 25, 1, 50) << none << none << "build 02:10-02:30"
            << "" << utc(10, 25, 1, 10) << utc(10, 25, 1, 30);
        QTest::newRow("berlin, quick entry range typed in the first pass")
            << berlin << "quick entry" << utc(10, 25, 0, 50) << none << none << "build 02:10-02:30"
            << "" << utc(10, 25, 0, 10) << utc(10, 25, 0, 30);
        // 01:45 occurs once, but 02:45 repeats and takes the second pass, so the entry lasts two
        // hours although the clock times are one hour apart.
        QTest::newRow("berlin, quick entry range across the change")
            << berlin << "quick entry" << utc(10, 25, 1, 50) << none << none << "build 01:45-02:45"
            << "" << utc(10, 24, 23, 45) << utc(10, 25, 1, 45);
        // Now lies outside the repeated hour and favours neither pass, so 02:30 falls back to the
        // first, 00:30 UTC.
        QTest::newRow("berlin, quick entry range typed after the night")
            << berlin << "quick entry" << utc(10, 25, 8, 0) << none << none << "build 01:30-02:30"
            << "" << utc(10, 24, 23, 30) << utc(10, 25, 0, 30);
        QTest::newRow("berlin, editor range typed in the second pass")
            << berlin << "editor" << utc(10, 25, 1, 50) << none << none << "02:05"
            << "02:45" << utc(10, 25, 1, 5) << utc(10, 25, 1, 45);
        // The start is left untouched and must stay at 01:03 UTC; reading its clock time 02:03
        // afresh could move it by an hour.
        QTest::newRow("berlin, editor ends a timer of the second pass")
            << berlin << "editor" << utc(10, 25, 1, 50) << utc(10, 25, 1, 3) << none << ""
            << "02:45" << utc(10, 25, 1, 3) << utc(10, 25, 1, 45);
        // The clock runs from 02:40 back to 02:15, yet the end is 35 minutes after the start. An
        // earlier clock time must not push it to the next day here.
        QTest::newRow("berlin, editor ends a timer of the first pass in the second")
            << berlin << "editor" << utc(10, 25, 1, 20) << utc(10, 25, 0, 40) << none << ""
            << "02:15" << utc(10, 25, 0, 40) << utc(10, 25, 1, 15);
        QTest::newRow("berlin, week placeholder in the second pass")
            << berlin << "week placeholder" << utc(10, 25, 1, 50) << none << none << "02:05"
            << "02:45" << utc(10, 25, 1, 5) << utc(10, 25, 1, 45);
        // Now no longer tells the pass, so the new end has to follow from the stored one: 01:30
        // UTC plus 15 minutes.
        QTest::newRow("berlin, week end of an entry of the second pass, after the night")
            << berlin << "week end" << utc(10, 25, 8, 0) << utc(10, 25, 1, 10) << utc(10, 25, 1, 30) << ""
            << "" << utc(10, 25, 1, 10) << utc(10, 25, 1, 45);
        // Berlin on 29 March 2026: 02:00-03:00 is skipped at 01:00 UTC.
        QTest::newRow("berlin, quick entry range across the gap")
            << berlin << "quick entry" << utc(3, 29, 1, 10) << none << none << "build 01:30-03:05"
            << "" << utc(3, 29, 0, 30) << utc(3, 29, 1, 5);
        // 02:30 does not exist that night and becomes 03:00, which is 01:00 UTC, leaving five
        // minutes until 03:05.
        QTest::newRow("berlin, editor start in the skipped hour")
            << berlin << "editor" << utc(3, 29, 1, 10) << none << none << "02:30"
            << "03:05" << utc(3, 29, 1, 0) << utc(3, 29, 1, 5);

        // New York on 1 November 2026: 01:00-02:00 is 05:00-06:00 UTC in daylight time, then
        // again 06:00-07:00 UTC in standard time.
        QTest::newRow("new york, quick entry timer in the second pass")
            << newYork << "quick entry" << utc(11, 1, 6, 3) << none << none << "build"
            << "" << utc(11, 1, 6, 3) << none;
        QTest::newRow("new york, quick entry range typed in the second pass")
            << newYork << "quick entry" << utc(11, 1, 6, 50) << none << none << "build 01:10-01:30"
            << "" << utc(11, 1, 6, 10) << utc(11, 1, 6, 30);
        QTest::newRow("new york, editor ends a timer of the second pass")
            << newYork << "editor" << utc(11, 1, 6, 50) << utc(11, 1, 6, 3) << none << ""
            << "01:45" << utc(11, 1, 6, 3) << utc(11, 1, 6, 45);
        // Now is 01:50 in daylight time, so the placeholder's 01:05 and 01:45 belong to the first
        // pass, at 05:05 and 05:45 UTC.
        QTest::newRow("new york, week placeholder in the first pass")
            << newYork << "week placeholder" << utc(11, 1, 5, 50) << none << none << "01:05"
            << "01:45" << utc(11, 1, 5, 5) << utc(11, 1, 5, 45);
        QTest::newRow("new york, week end of an entry of the second pass, after the night")
            << newYork << "week end" << utc(11, 1, 14, 0) << utc(11, 1, 6, 10) << utc(11, 1, 6, 30) << ""
            << "" << utc(11, 1, 6, 10) << utc(11, 1, 6, 45);
        // New York on 8 March 2026: 02:00-03:00 is skipped at 07:00 UTC.
        QTest::newRow("new york, quick entry timer after the gap")
            << newYork << "quick entry" << utc(3, 8, 7, 5) << none << none << "build"
            << "" << utc(3, 8, 7, 5) << none;
        // From 01:30 to 03:30 only one hour passes, 06:30 to 07:30 UTC, because the clock skips
        // the other.
        QTest::newRow("new york, week placeholder across the gap")
            << newYork << "week placeholder" << utc(3, 8, 7, 40) << none << none << "01:30"
            << "03:30" << utc(3, 8, 6, 30) << utc(3, 8, 7, 30);
    }

    void savesTheInstantsMeant()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, path);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, existingStart);
        QFETCH(QDateTime, existingEnd);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QDateTime, expectedStart);
        QFETCH(QDateTime, expectedEnd);

        ClockChangeScene s(zone, now, existingStart, existingEnd);
        if (path == u"quick entry") {
            QVERIFY(s.quickEntry(start));
        } else if (path == u"editor") {
            QVERIFY(s.editor(s.existing ? EditTarget::existing(s.existing) : EditTarget::newEntry(), start, end));
        } else if (path == u"week placeholder") {
            // The placeholder's minutes are turned into instants on the local day of now. The
            // editor then gets empty texts, so it has to save those instants as they are.
            const QDateTime today = LocalCalendar::startOfDay(now);
            QVERIFY(s.editor(
                EditTarget::prefilled(dateForMinute(minuteOf(start), today), dateForMinute(minuteOf(end), today)),
                QString(), QString()));
        } else {
            // Reached by the "week end" rows, the only ones left after the three paths above.
            s.laterEndOnTheWeekTimeline();
        }

        const auto entry = s.saved();
        QVERIFY(entry);
        QCOMPARE(entry->startedAt(), std::optional(expectedStart));
        // A missing end becomes an invalid QDateTime, which equals the invalid value used for
        // running rows.
        QCOMPARE(entry->endedAt().value_or(QDateTime()), expectedEnd);
        // Every running row starts at now, so 60 more seconds must give exactly 60. A start in the
        // wrong pass would be off by an hour.
        if (!expectedEnd.isValid()) {
            // A minute of work lasts a minute.
            s.clock.advance(60);
            QVERIFY(s.f.model.stopEntry(entry));
            QCOMPARE(entry->durationSeconds(), std::optional<qint64>(60));
        }
    }
};

TICKWELL_TEST(ClockChangeSavingTest)
#include "ClockChangeSavingTest.moc"
