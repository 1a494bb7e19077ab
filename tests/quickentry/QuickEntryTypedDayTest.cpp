#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

using namespace std::chrono_literals;

constexpr int hour = 60;
constexpr int day = 24 * hour;

// What the user means by a line typed from a moment of the clock on.
enum class Meant {
    lastNight,  // the clock times of last night: saved there, "yesterday"
    today,      // today's clock times, over by now (or a timer running since then): "today"
    laterToday, // today's clock times, not over yet: "later today"
    longTimer,  // a timer since today's start time that has run four hours or more: asked about first
    refused,    // a timer that would start ahead of now: nothing saved, the reason shown
};

struct From {
    int minute;
    Meant meant;
};

// A time part typed after the task words: a range (start and end in minutes of the day; an end
// before the start runs over midnight), a start and a length, or a start alone (a timer); and what
// the user means by it from each moment of the day on, until the next moment listed.
struct Form {
    const char *line;
    int start;
    std::optional<int> end;
    QList<From> meaning;
};

const Form forms[] = {
    // A range within a day is today's at every hour: planned while ahead, done once over.
    {"9-10", 9 * hour, 10 * hour, {{0, Meant::laterToday}, {10 * hour, Meant::today}}},
    {"17-18", 17 * hour, 18 * hour, {{0, Meant::laterToday}, {18 * hour, Meant::today}}},
    {"18-19", 18 * hour, 19 * hour, {{0, Meant::laterToday}, {19 * hour, Meant::today}}},
    {"0:05-0:15", 5, 15, {{0, Meant::laterToday}, {15, Meant::today}}},
    {"14:00+30", 14 * hour, 14 * hour + 30, {{0, Meant::laterToday}, {14 * hour + 30, Meant::today}}},
    // Over midnight: the night that has begun. Before tonight's start, last night's, whether it is
    // over or still runs just after midnight; from tonight's start on, tonight's, which holds now.
    {"22:30-0:15", 22 * hour + 30, 15, {{0, Meant::lastNight}, {22 * hour + 30, Meant::laterToday}}},
    {"23-1", 23 * hour, 1 * hour, {{0, Meant::lastNight}, {23 * hour, Meant::laterToday}}},
    {"23:30+60", 23 * hour + 30, 30, {{0, Meant::lastNight}, {23 * hour + 30, Meant::laterToday}}},
    // A timer runs since the start the clock showed last: last night's while that is under four
    // hours ago; a start further back is not taken as meant and cannot start ahead of now.
    {"23:00", 23 * hour, std::nullopt, {{0, Meant::lastNight}, {3 * hour, Meant::refused}, {23 * hour, Meant::today}}},
    {"23:50",
     23 * hour + 50,
     std::nullopt,
     {{0, Meant::lastNight}, {3 * hour + 50, Meant::refused}, {23 * hour + 50, Meant::today}}},
    {"1:15",
     1 * hour + 15,
     std::nullopt,
     {{0, Meant::refused}, {1 * hour + 15, Meant::today}, {5 * hour + 15, Meant::longTimer}}},
    {"9", 9 * hour, std::nullopt, {{0, Meant::refused}, {9 * hour, Meant::today}, {13 * hour, Meant::longTimer}}},
    {"21", 21 * hour, std::nullopt, {{0, Meant::lastNight}, {1 * hour, Meant::refused}, {21 * hour, Meant::today}}},
};

Meant meantAt(const Form &form, int now)
{
    Meant meant = form.meaning.first().meant;
    for (const From &from : form.meaning) {
        if (from.minute <= now)
            meant = from.meant;
    }
    return meant;
}

QString clockText(int minutes)
{
    const int m = ((minutes % day) + day) % day;
    return QStringLiteral("%1:%2").arg(m / hour, 2, 10, QLatin1Char('0')).arg(m % hour, 2, 10, QLatin1Char('0'));
}

QString hoursText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / hour).arg(minutes % hour, 2, 10, QLatin1Char('0'));
}

// Minutes from midnight on Tuesday 10 March (Berlin, no clock change near).
QDateTime at(int minutes)
{
    return berlin(10, 0).addSecs(qint64(minutes) * 60);
}

// What the user should see and get.
struct Expected {
    bool saved = true;
    int start = 0; // minutes from midnight of the 10th; negative on the 9th
    std::optional<int> end;
    const char *dayWord = "today";
    std::optional<QString> warningKey;
    QStringList warningArguments;
    // The first Return only asks to confirm the warning; the second saves.
    bool asksFirst = false;
};

Expected expectedFor(const Form &form, int now)
{
    const Meant meant = meantAt(form, now);
    Expected expected;
    const int night = meant == Meant::lastNight ? -day : 0;
    expected.start = form.start + night;
    if (form.end)
        expected.end = (*form.end < form.start ? *form.end + day : *form.end) + night;
    switch (meant) {
    case Meant::lastNight:
        expected.dayWord = "yesterday";
        break;
    case Meant::today:
        break;
    case Meant::laterToday:
        expected.dayWord = "later today";
        break;
    case Meant::longTimer:
        expected.warningKey = QStringLiteral("quick_entry.time.long_timer");
        expected.warningArguments = {hoursText(now - form.start)};
        expected.asksFirst = true;
        break;
    case Meant::refused:
        expected.saved = false;
        expected.warningKey = QStringLiteral("quick_entry.time.future_start");
        break;
    }
    return expected;
}

QString dayWordSuffix(const Expected &expected)
{
    const QString date = expected.start < 0 ? QStringLiteral("9 Mar") : QStringLiteral("10 Mar");
    const QString word = QString::fromLatin1(expected.dayWord);
    const QString key = word == u"yesterday" ? QStringLiteral("quick_entry.day_suffix.yesterday")
                        : word == u"today"   ? QStringLiteral("quick_entry.day_suffix.today")
                                             : QStringLiteral("quick_entry.day_suffix.later_today");
    return localizedText(key, {date});
}

QString expectedTimeLine(const Expected &expected)
{
    const QString suffix = dayWordSuffix(expected);
    if (!expected.end)
        return localizedText(QStringLiteral("quick_entry.time.running"), {clockText(expected.start), suffix});
    return localizedText(QStringLiteral("quick_entry.time.range"),
                         {clockText(expected.start), clockText(*expected.end), suffix});
}

} // namespace

// Typed starts and ranges land on the day the user meant at every hour of the day, and the time
// line names that day as "yesterday", "today" or "later today"; a long timer is warned of before
// Return and saved only on a second one.
class QuickEntryTypedDayTest : public QObject
{
    Q_OBJECT

private slots:
    void everyHalfHourOfTheDay_data()
    {
        QTest::addColumn<int>("now");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("form");
        for (int now = 0; now < day; now += 30) {
            for (int i = 0; i < int(std::size(forms)); ++i) {
                const QString line = QStringLiteral("design ") + QString::fromLatin1(forms[i].line);
                QTest::newRow(qPrintable(QStringLiteral("%1 «%2»").arg(clockText(now), line))) << now << line << i;
            }
        }
    }
    void everyHalfHourOfTheDay()
    {
        QFETCH(int, now);
        QFETCH(QString, line);
        QFETCH(int, form);
        const Expected expected = expectedFor(forms[form], now);

        QuickEntryScene s;
        const auto acme = s.project(QStringLiteral("Acme"));
        s.task(QStringLiteral("Design"), acme);
        s.commit();
        s.clock.set(at(now));
        QuickEntryModel &panel = s.open();
        panel.setLengthConfirmationSettle(0ms);
        panel.lockProject(acme);
        panel.setText(line);

        const QuickEntryReading reading = panel.reading();
        QVERIFY(reading.entry);
        const QuickEntryFooter footer = panel.stageFooter(reading);
        if (expected.warningKey) {
            QCOMPARE(footer, (QuickEntryFooter{localizedText(*expected.warningKey, expected.warningArguments), true}));
        } else {
            QVERIFY2(!footer.showsWarning, qPrintable(footer.help));
        }
        if (expected.saved)
            QCOMPARE(panel.timeLine(*reading.entry).text, expectedTimeLine(expected));

        QVERIFY(panel.submit());
        if (expected.asksFirst) {
            QVERIFY(s.saved().empty());
            QVERIFY(!s.host.closed());
            const QuickEntryReading asked = panel.reading();
            QCOMPARE(panel.stageFooter(asked),
                     (QuickEntryFooter{localizedText(QStringLiteral("quick_entry.time.confirm_length"),
                                                     {localizedText(*expected.warningKey, expected.warningArguments)}),
                                       true}));
            QVERIFY(panel.timeLine(*asked.entry).emphasized);
            QVERIFY(panel.submit());
        }
        const auto saved = s.saved();
        if (!expected.saved) {
            QVERIFY(saved.empty());
            QVERIFY(!s.host.closed());
            QCOMPARE(panel.text(), line);
            return;
        }
        QCOMPARE(saved.size(), size_t(1));
        const StoredEntry &entry = *saved.front();
        QCOMPARE(entry.startedAt()->toLocalTime(), at(expected.start).toLocalTime());
        if (expected.end)
            QCOMPARE(entry.endedAt().value_or(QDateTime()).toLocalTime(), at(*expected.end).toLocalTime());
        else
            QVERIFY(entry.isRunning());
        // A finished entry under the day it starts on, a timer under today.
        const int storedDay = expected.end && expected.start < 0 ? 9 : 10;
        QCOMPARE(entry.spentDate(), QStringLiteral("2026-03-%1").arg(storedDay, 2, 10, QLatin1Char('0')));
    }
};

TICKWELL_TEST(QuickEntryTypedDayTest)
#include "QuickEntryTypedDayTest.moc"
