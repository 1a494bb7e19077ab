#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingQuickEntryHost.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/StoreCaches.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "quickentry/QuickEntryMatching.h"
#include "quickentry/QuickEntryModel.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "time/LocalDateTime.h"

#include <QTest>
#include <optional>

namespace {

using namespace QuickEntryParser;
using namespace std::chrono_literals;

// A line typed in one go, project words first. `upToNow`: the length a line ending now spans in
// minutes, 0 for a range typed up to "now" (any length), none when the line does not end now.
struct Form {
    const char *line;
    std::optional<int> upToNow;
};

const Form forms[] = {
    {"website design", std::nullopt},
    {"website design 45m", 45},
    {"website design 1h30 // review notes", 90},
    {"website 23-now", 0},
    {"web dev 7:15-now // standup", 0},
    {"website design 9-10", std::nullopt},
    {"website design 22:30-0:15 // standup", std::nullopt},
    {"website design 2:10-2:40", std::nullopt},
    {"website design 1:30-3:30", std::nullopt},
    {"website design 9:30+45", std::nullopt},
    {"website now+90 // call", std::nullopt},
    {"website design 23:50", std::nullopt},
    {"website design 2:10", std::nullopt},
    {"website design yesterday 9-11", std::nullopt},
    {"web dev friday 14:00 for 45m", std::nullopt},
};

// A moment of the clock: `pass` 1 is the second time a repeated hour shows the clock time.
struct Moment {
    const char *name;
    QDate date;
    QTime clock;
    int pass = 0;
};

struct Zone {
    QByteArray name;
    Moment springNight; // inside the hour the clocks skip, just after it
    Moment autumnNight; // inside the hour the clocks repeat
};

const Zone zones[] = {
    {"Europe/Berlin", {"spring night", {2026, 3, 29}, {3, 20}}, {"autumn night", {2026, 10, 25}, {2, 20}}},
    {"America/New_York", {"spring night", {2026, 3, 8}, {3, 20}}, {"autumn night", {2026, 11, 1}, {1, 20}}},
    {"Australia/Sydney", {"spring night", {2026, 10, 4}, {3, 20}}, {"autumn night", {2026, 4, 5}, {2, 20}}},
};

QDateTime instantOf(const Moment &moment)
{
    const QDateTime first = resolveLocalDateTime(moment.date, moment.clock);
    return moment.pass == 1 ? laterOccurrence(first).value_or(first) : first;
}

// Website (tasks Design and Development) beside a project Development, at `now` in `zone`.
struct WalkScene {
    TimeZoneGuard zone;
    FixedClock clock;
    AppModelFixture f;
    std::shared_ptr<StoredProject> website = f.project(QStringLiteral("Website"));
    std::shared_ptr<StoredTask> design = f.task(QStringLiteral("Design"), website);
    std::shared_ptr<StoredTask> development = f.task(QStringLiteral("Development"), website);
    std::shared_ptr<StoredProject> developmentProject = f.project(QStringLiteral("Development"));
    RecordingQuickEntryHost host;

    WalkScene(const QByteArray &zoneName, const QDateTime &now) : zone(zoneName), clock(now)
    {
        f.commit();
        f.model.reloadFromStore();
        f.model.caches().reloadProjects();
    }
    std::vector<std::shared_ptr<StoredEntry>> entries() { return f.context().fetch<StoredEntry>(FetchDescriptor()); }
};

QString clockText(const QDateTime &instant)
{
    return shortTimeFormatter().format(instant);
}

QString describe(const QDateTime &instant)
{
    return instant.toLocalTime().toString(QStringLiteral("ddd d MMM HH:mm t"));
}

// What the time line must say for the saved entry: its own clock times, and its day: yesterday,
// today, or later today while it is not over yet, else its date alone.
QString expectedTimeLine(const StoredEntry &saved, bool typedStart, const QDateTime &now)
{
    const QDateTime start = *saved.startedAt();
    const QDate startDate = LocalCalendar::localDate(start);
    const QDate today = LocalCalendar::localDate(now);
    QString key = QStringLiteral("quick_entry.day_suffix");
    if (startDate == today)
        key = saved.endedAt().value_or(start) > now ? QStringLiteral("quick_entry.day_suffix.later_today")
                                                    : QStringLiteral("quick_entry.day_suffix.today");
    else if (startDate == today.addDays(-1))
        key = QStringLiteral("quick_entry.day_suffix.yesterday");
    const QString suffix = localizedText(key, {dayMonthFormatter().format(start)});
    if (!typedStart)
        return localizedText(QStringLiteral("quick_entry.time.starts_now"), {suffix});
    if (!saved.endedAt())
        return localizedText(QStringLiteral("quick_entry.time.running"), {clockText(start), suffix});
    const QDateTime end = *saved.endedAt();
    // The clock texts alone do not tell the length, so it is named: a side the clocks show twice, or
    // clocks that moved on by more or less than the entry lasts (the hour skipped in spring).
    const auto repeated = [](const QDateTime &instant) {
        return laterOccurrence(instant).has_value() || earlierOccurrence(instant).has_value();
    };
    const qint64 minutes = start.secsTo(end) / 60;
    const int clockMinutes = (start.toLocalTime().time().secsTo(end.toLocalTime().time()) / 60 + 24 * 60) % (24 * 60);
    if (repeated(start) || repeated(end) || clockMinutes != minutes) {
        const QString length = QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
        return localizedText(QStringLiteral("quick_entry.time.range_with_length"),
                             {clockText(start), clockText(end), length, suffix});
    }
    return localizedText(QStringLiteral("quick_entry.time.range"), {clockText(start), clockText(end), suffix});
}

// The typed words nothing read: not a word of the project or of the saved task, not part of the
// time read, not in the saved notes.
QStringList vanishedWords(const QString &line, const QDateTime &now, const std::shared_ptr<StoredProject> &project,
                          const std::shared_ptr<StoredTask> &task, const QString &notes)
{
    const Input input = parse(line, now, QString());
    QStringList kept;
    for (const Token &token : tokenize(input.timeText.value_or(QString()) + u' ' + notes))
        kept.append(token.normalized);
    QStringList vanished;
    for (const Token &token : tokenize(line)) {
        const QString &word = token.normalized;
        if (kept.contains(word) || matchProject(project, {word}) || (task && matchTask(task, {word})))
            continue;
        vanished.append(word);
    }
    return vanished;
}

} // namespace

// Every form quick entry reads, typed as one line at the moments of the clock that matter, in three
// zones: what is saved is what the preview showed, a line ending now ends now and spans what was
// typed, the time line names the entry's day, and no typed word vanishes.
class QuickEntryClockWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFormAtEveryMoment_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("yesterdaySelected");
        QTest::addColumn<QByteArray>("laterZone"); // the zone changes after typing, before Return
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("upToNow"); // -1: the line does not end now

        const auto add = [](const QByteArray &zone, const Moment &moment, bool yesterday, const QByteArray &later) {
            const TimeZoneGuard guard(zone);
            const QDateTime now = instantOf(moment);
            for (const Form &form : forms) {
                const QString name = QStringLiteral("%1 %2%3%4%5 «%6»")
                                         .arg(QString::fromLatin1(zone), QString::fromLatin1(moment.name),
                                              moment.pass == 1 ? QStringLiteral(" (second pass)") : QString(),
                                              yesterday ? QStringLiteral(", yesterday selected") : QString(),
                                              later.isEmpty() ? QString() : QStringLiteral(" then ") + later,
                                              QString::fromUtf8(form.line));
                QTest::newRow(qPrintable(name))
                    << zone << now << yesterday << later << QString::fromUtf8(form.line) << form.upToNow.value_or(-1);
            }
        };
        for (const Zone &zone : zones) {
            add(zone.name, {"just after midnight", {2026, 3, 10}, {0, 20}}, false, {});
            add(zone.name, {"noon", {2026, 3, 10}, {12, 0}}, false, {});
            add(zone.name, {"noon", {2026, 3, 10}, {12, 0}}, true, {});
            add(zone.name, {"just before midnight", {2026, 3, 10}, {23, 50}}, false, {});
            add(zone.name, zone.springNight, false, {});
            add(zone.name, zone.autumnNight, false, {});
            Moment secondPass = zone.autumnNight;
            secondPass.pass = 1;
            add(zone.name, secondPass, false, {});
        }
        add("Europe/Berlin", {"just after midnight", {2026, 3, 10}, {0, 20}}, false, "Australia/Sydney");
        add("Australia/Sydney", {"noon", {2026, 3, 10}, {12, 0}}, false, "America/New_York");
    }

    void everyFormAtEveryMoment()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(bool, yesterdaySelected);
        QFETCH(QByteArray, laterZone);
        QFETCH(QString, line);
        QFETCH(int, upToNow);

        WalkScene s(zone, now);
        if (yesterdaySelected)
            s.f.model.selectDay(addLocalDays(now, -1));
        QuickEntryModel panel(s.f.model, s.host, QString(), std::nullopt);
        panel.setUp();
        panel.setText(line);
        // The first Return chooses the project the first word names.
        QVERIFY(panel.submit());
        QCOMPARE(panel.reading().lockedProject, s.website);

        std::optional<TimeZoneGuard> moved;
        if (!laterZone.isEmpty())
            moved.emplace(laterZone);
        const QuickEntryReading reading = panel.reading();
        QVERIFY(reading.entry);
        const QuickEntryParser::Result entry = *reading.entry;
        const QString preview = panel.timeLine(entry).text;
        const QString context =
            QStringLiteral("now %1, preview «%2», field «%3»").arg(describe(now), preview, panel.text());

        QVERIFY2(panel.submit(), qPrintable(context));
        // A length that is probably a mistake is saved by a second Return.
        if (panel.awaitsLengthConfirmation()) {
            QVERIFY2(s.entries().empty(), qPrintable(context));
            QVERIFY2(panel.stageFooter(panel.reading()).showsWarning, qPrintable(context));
            panel.setLengthConfirmationSettle(0ms);
            QVERIFY2(panel.submit(), qPrintable(context));
        }
        const auto saved = s.entries();
        if (saved.empty()) {
            // Nothing saved: the panel stays and says why.
            QVERIFY2(!s.host.closed(), qPrintable(context));
            QVERIFY2(panel.stageFooter(panel.reading()).showsWarning || panel.showsHistoricalTimeError(),
                     qPrintable(context));
            QVERIFY2(upToNow < 0, qPrintable(context + QStringLiteral(" was not saved")));
            return;
        }
        QCOMPARE(saved.size(), size_t(1));
        const StoredEntry &record = *saved.front();
        const QString savedText =
            QStringLiteral("%1, saved %2 – %3 under %4")
                .arg(context, describe(*record.startedAt()),
                     record.endedAt() ? describe(*record.endedAt()) : QStringLiteral("running"), record.spentDate());

        // What is saved is what the preview showed, with its day.
        QVERIFY2(preview == expectedTimeLine(record, entry.start.has_value(), AppClock::now()),
                 qPrintable(savedText));
        // An entry is stored under the day it starts on, a timer under today.
        const QDateTime storedDay = record.endedAt() ? *record.startedAt() : AppClock::now();
        QVERIFY2(record.spentDate() == LocalCalendar::localDate(storedDay).toString(Qt::ISODate),
                 qPrintable(savedText));

        if (upToNow >= 0) {
            // It ends at now, to the minute.
            QVERIFY2(record.endedAt() && *record.endedAt() <= AppClock::now()
                         && record.endedAt()->secsTo(AppClock::now()) < 60,
                     qPrintable(savedText));
            if (upToNow > 0)
                QVERIFY2(record.startedAt()->secsTo(*record.endedAt()) == upToNow * 60, qPrintable(savedText));
            else
                QVERIFY2(*record.startedAt() < *record.endedAt()
                             && record.startedAt()->secsTo(*record.endedAt()) < 24 * 3600,
                         qPrintable(savedText));
        }

        const QStringList vanished =
            vanishedWords(line, now, s.website, record.task(), record.notes().value_or(QString()));
        QVERIFY2(vanished.isEmpty(),
                 qPrintable(savedText + QStringLiteral(", lost: ") + vanished.join(QStringLiteral(", "))));
    }
};

TICKWELL_TEST(QuickEntryClockWalkTest)
#include "QuickEntryClockWalkTest.moc"
