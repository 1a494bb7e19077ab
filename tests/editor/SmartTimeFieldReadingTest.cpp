/*
 * Checks how typed time text is read for a given day: the echo shown, whether the text was
 * recognized, and the instant it resolves to. Each table row runs under a fixed zone and clock, so
 * the relative wording and the day comparison do not depend on the machine.
 */
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "editor/SmartTimeFieldReading.h"
#include "platform/LocalizedText.h"

#include <QTest>

using namespace SmartTimeFieldReading;

// The echo under a typed time and the instant the editor builds its range from.
class SmartTimeFieldReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("echo");
        QTest::addColumn<bool>("recognized");
        QTest::addColumn<QString>("resolved"); // "HH:mm", empty for none

        // Handed to parsed() as its text for empty input, so the echo shows when that branch was
        // taken.
        const QString empty = QStringLiteral("EMPTY");
        QTest::newRow("empty") << "" << 0 << empty << true << "";
        QTest::newRow("spaces and tabs") << " \t " << 0 << empty << true << "";
        // Only spaces and tabs count as empty. Line breaks alone echo as now, yet resolve() gives
        // no instant for them.
        QTest::newRow("line breaks go to the parser")
            << "\n\n"
            << 0 << localizedText(QStringLiteral("entry.time.now")) << true << "";
        // The clock stands at 14:00, so 9:00 is five hours ago.
        QTest::newRow("today: clock time and how long ago")
            << "9:00" << 0 << localizedText(QStringLiteral("entry.time.resolved"), {"09:00", "5 hours ago"}) << true
            << "09:00";
        QTest::newRow("another day: the clock time only") << "9:00" << -1 << "09:00" << true << "09:00";
        QTest::newRow("padded") << "  930\n" << 1 << "09:30" << true << "09:30";
        QTest::newRow("not a time") << "soonish" << 0 << localizedText(QStringLiteral("entry.time.unrecognized"))
                                    << false << "";
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(int, dayOffset);
        QFETCH(QString, echo);
        QFETCH(bool, recognized);
        QFETCH(QString, resolved);

        // The guard must come before the clock, whose 14:00 local time is converted to UTC with
        // the zone in force: 13:00 UTC here.
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(14, 0), Qt::LocalTime).toUTC());
        const QDate day = QDate(2026, 3, 10).addDays(dayOffset);
        const ParsedTime parsed = SmartTimeFieldReading::parsed(text, QStringLiteral("EMPTY"), day);
        QCOMPARE(parsed.echo, echo);
        QCOMPARE(parsed.recognized, recognized);
        QCOMPARE(isToday(day), dayOffset == 0);
        // resolve() takes no day, so only the clock time is compared.
        const auto instant = resolve(text);
        QCOMPARE(instant ? instant->toLocalTime().toString(QStringLiteral("HH:mm")) : QString(), resolved);
    }
};

TICKWELL_TEST(SmartTimeFieldReadingTest)
#include "SmartTimeFieldReadingTest.moc"
