#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

// A time part typed after the task words: a range (start and end in minutes of the day; an end
// before the start runs over midnight), a start and a length, or a start alone (a timer).
struct Form {
    const char *line;
    int start;
    std::optional<int> end;
};

constexpr int hour = 60;
constexpr int day = 24 * hour;

const Form forms[] = {
    {"9-10", 9 * hour, 10 * hour},
    {"17-18", 17 * hour, 18 * hour},
    {"18-19", 18 * hour, 19 * hour},
    {"0:05-0:15", 5, 15},
    {"22:30-0:15", 22 * hour + 30, 15},
    {"23-1", 23 * hour, 1 * hour},
    {"14:00+30", 14 * hour, 14 * hour + 30},
    {"23:30+60", 23 * hour + 30, 30},
    {"23:00", 23 * hour, std::nullopt},
    {"23:50", 23 * hour + 50, std::nullopt},
    {"1:15", 1 * hour + 15, std::nullopt},
    {"9", 9 * hour, std::nullopt},
    {"21", 21 * hour, std::nullopt},
};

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

// What the user should see and get, worked out from the clock and the line alone.
struct Expected {
    bool saved = true;
    int start = 0; // minutes from midnight of the 10th; negative on the 9th
    std::optional<int> end;
    const char *dayWord = "today";
    std::optional<QString> warningKey;
    QStringList warningArguments;
};

Expected expectedFor(const Form &form, int now)
{
    Expected expected;
    if (form.end) {
        const int end = *form.end < form.start ? *form.end + day : *form.end;
        // Over midnight and already over last night: last night's. Otherwise on today.
        const bool lastNight = end > day && end - day <= now;
        expected.start = lastNight ? form.start - day : form.start;
        expected.end = lastNight ? end - day : end;
        expected.dayWord = lastNight ? "yesterday" : (*expected.end > now ? "later today" : "today");
        return expected;
    }
    if (form.start <= now) {
        expected.start = form.start;
        if (now - form.start >= 4 * hour) {
            expected.warningKey = QStringLiteral("quick_entry.time.long_timer");
            expected.warningArguments = {hoursText(now - form.start)};
        }
        return expected;
    }
    // Ahead of now: last night while that makes a short timer, else refused.
    if (now + day - form.start < 4 * hour) {
        expected.start = form.start - day;
        expected.dayWord = "yesterday";
        return expected;
    }
    expected.saved = false;
    expected.warningKey = QStringLiteral("quick_entry.time.future_start");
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

// Typed starts and ranges land on the day the user meant at every hour: a range stays on today
// unless it runs over midnight and last night's is over; a start ahead of now is last night's only
// while that makes a short timer; a long timer is warned of before Return; the time line names the
// day as "yesterday", "today" or "later today".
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
