/*
 * Checks which quote is chosen for a calendar day. The choice multiplies the number of days since
 * 1 January 2001 by a step that depends on the list's length, and takes the remainder by that
 * length. The tests fix the steps, the resulting order and the way a day is counted in a time
 * zone.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "quotes/QuoteOfTheDay.h"

#include <QTest>

namespace {

// Each text is the quote's own index, so the text that comes back shows which index was chosen.
QList<Quote> numberedQuotes(int count)
{
    QList<Quote> quotes;
    for (int i = 0; i < count; ++i)
        quotes.append(Quote{QString::number(i), std::nullopt});
    return quotes;
}

const QTimeZone utc = QTimeZone::utc();

// Day 0 is 1 January 2001, and negative numbers give earlier days. Noon keeps the instant well
// away from the change of date in UTC.
QDateTime dayNumber(qint64 day)
{
    return QDateTime(QDate(2001, 1, 1), QTime(12, 0), Qt::UTC).addDays(day);
}

} // namespace

class QuoteOfTheDayTest : public QObject
{
    Q_OBJECT

private slots:
    // A step that shares a factor with the count would skip quotes: step 2 with 10 quotes reaches
    // only five of them. For 6, only 1 and 5 would do.
    void stepIsCoprimeWithTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::newRow("2") << 2 << 1;
        QTest::newRow("4") << 4 << 1;
        QTest::newRow("6") << 6 << 1;
        QTest::newRow("10") << 10 << 3;
        QTest::newRow("12") << 12 << 7;
        QTest::newRow("100") << 100 << 61;
    }
    void stepIsCoprimeWithTheCount()
    {
        QFETCH(int, count);
        QFETCH(int, step);
        QCOMPARE(quoteOfTheDayStep(count), step);
    }

    // With step 3, day 4 gives 12 % 10 = 2. After ten days every index has appeared once.
    void tenQuotesVisitEveryIndex()
    {
        const QList<Quote> quotes = numberedQuotes(10);
        QStringList shown;
        for (int day = 0; day < 10; ++day)
            shown << quoteOfTheDay(dayNumber(day), quotes, utc)->text;
        QCOMPARE(shown.join(u','), QStringLiteral("0,3,6,9,2,5,8,1,4,7"));
        // Day -1 gives -3, which has to wrap to 7. The C++ remainder alone would be -3, an invalid
        // index.
        QCOMPARE(quoteOfTheDay(dayNumber(-1), quotes, utc)->text, QStringLiteral("7"));
    }

    void emptyAndSingleLists()
    {
        QVERIFY(!quoteOfTheDay(dayNumber(5), {}, utc));
        QCOMPARE(quoteOfTheDay(dayNumber(5), numberedQuotes(1), utc)->text, QStringLiteral("0"));
    }

    void daysFollowTheLocalCalendarAcrossDaylightSaving()
    {
        // The last comparison passes no time zone, so its result depends on the local zone set
        // here.
        TimeZoneGuard guard("Europe/Berlin");
        const QTimeZone berlin("Europe/Berlin");
        const QList<Quote> quotes = numberedQuotes(10);
        // Late on the day before the spring change and early on the day itself are one day apart,
        // although fewer than 24 hours separate them.
        const QDateTime before(QDate(2025, 3, 29), QTime(23, 30), berlin);
        const QDateTime after(QDate(2025, 3, 30), QTime(23, 30), berlin);
        const qint64 dayBefore = QDate(2001, 1, 1).daysTo(QDate(2025, 3, 29));
        // dayBefore is 8853, so the index is 26559 % 10 = 9. The next day gives 26562 % 10 = 2,
        // although only 23 hours lie between the two instants.
        QCOMPARE(quoteOfTheDay(before, quotes, berlin)->text, QString::number((dayBefore * 3) % 10));
        QCOMPARE(quoteOfTheDay(after, quotes, berlin)->text, QString::number(((dayBefore + 1) * 3) % 10));
        // 00:30 local on 1 January 2001 is still 31 December in UTC, but day 0 locally.
        QCOMPARE(quoteOfTheDay(QDateTime(QDate(2001, 1, 1), QTime(0, 30), berlin), quotes, berlin)->text,
                 QStringLiteral("0"));
        QCOMPARE(quoteOfTheDay(QDateTime(QDate(2001, 1, 1), QTime(0, 30), berlin), quotes)->text, QStringLiteral("0"));
    }
};

TICKWELL_TEST(QuoteOfTheDayTest)
#include "QuoteOfTheDayTest.moc"
