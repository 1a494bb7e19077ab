/*
 * Checks the texts made from hours, seconds and points in time. Each `_data` slot fills a table
 * and the slot of the same name then runs once per row, which is how Qt Test pairs them. Relative
 * times are measured from a fixed reference and the range test sets its own time zone, so the
 * machine's clock and zone don't decide the result. Several expected texts are English literals,
 * so the English strings have to be in use.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

#include <QTest>
#include <cmath>
#include <limits>

class TimeTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void formatHoursRounds_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("negative zero") << -0.0 << "0:00";
        QTest::newRow("negative") << -2.0 << "0:00";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0:00";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0:00";
        // Rounding is to the nearest minute with halves going up: 30 s is 0.5 min and gives 0:01,
        // 29 s is about 0.48 min and gives 0:00.
        QTest::newRow("30 s rounds up") << 30.0 / 3600.0 << "0:01";
        QTest::newRow("29 s rounds down") << 29.0 / 3600.0 << "0:00";
        QTest::newRow("quarter") << 2.25 << "2:15";
        QTest::newRow("half") << 1.5 << "1:30";
        // 0.999 h is 59.94 min, which rounds to 60 and has to appear as a full hour, not as 0:60.
        QTest::newRow("carries into the hour") << 0.999 << "1:00";
        QTest::newRow("three digits") << 100.0 << "100:00";
    }
    void formatHoursRounds()
    {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(formatHours(hours), text);
    }

    void formatDurationAligns_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<QString>("text");
        // U+2007 is the figure space, as wide as a digit, so an aligned one-digit hour lines up
        // with "10:00", which needs no padding. Negative durations count as zero but are still
        // padded.
        QTest::newRow("negative aligned") << -5.0 << true << QStringLiteral("\u20070:00");
        QTest::newRow("ten hours aligned") << 36000.0 << true << "10:00";
        QTest::newRow("five minutes aligned") << 300.0 << true << QStringLiteral("\u20070:05");
        QTest::newRow("unaligned") << 300.0 << false << "0:05";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << "0:00";
    }
    void formatDurationAligns()
    {
        QFETCH(double, seconds);
        QFETCH(bool, aligned);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(seconds, aligned), text);
    }

    void relativeTimeBoundaries_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        const QString justNow = localizedText(QStringLiteral("time.relative.just_now"));
        // The rounding to whole seconds comes before the choice of wording: 44.4 s becomes 44 and
        // is still "just now", 44.5 s becomes 45 and is spelled out.
        QTest::newRow("44.4 s ahead") << qint64(44400) << justNow;
        QTest::newRow("44 s ago") << qint64(-44000) << justNow;
        QTest::newRow("44.5 s rounds to 45") << qint64(44500) << "in 45 seconds";
        QTest::newRow("45 s ago") << qint64(-45000) << "45 seconds ago";
        QTest::newRow("one minute ago") << qint64(-60000) << "1 minute ago";
        // The remainder below the chosen unit is dropped: 7205 s gives 2 hours, and 400 days below
        // give 1 year.
        QTest::newRow("two hours ahead") << qint64(2 * 3600 * 1000 + 5000) << "in 2 hours";
        QTest::newRow("three days ago") << qint64(-3LL * 86400 * 1000) << "3 days ago";
        QTest::newRow("two weeks ago") << qint64(-14LL * 86400 * 1000) << "2 weeks ago";
        QTest::newRow("one year ago") << qint64(-400LL * 86400 * 1000) << "1 year ago";
    }
    void relativeTimeBoundaries()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        const QDateTime reference(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
        QCOMPARE(relativeTimeText(reference.addMSecs(milliseconds), reference), text);
    }

    void timeRangeTextUsesEnDash()
    {
        TimeZoneGuard zone("Europe/Berlin");
        // Berlin is still on winter time on 5 March, so 08:00 UTC is 09:00 there; 5400 s later is
        // 10:30.
        const QDateTime nine(QDate(2024, 3, 5), QTime(8, 0), Qt::UTC);
        // A range without an end keeps its dash, with no space after it.
        QCOMPARE(timeRangeText(nine, std::nullopt), QStringLiteral("09:00 \u2013"));
        QCOMPARE(timeRangeText(nine, nine.addSecs(5400)), QStringLiteral("09:00 \u2013 10:30"));
    }
};

// The class has Q_OBJECT in a source file, so the moc output must be included after its
// definition.
TICKWELL_TEST(TimeTextsTest)
#include "TimeTextsTest.moc"
