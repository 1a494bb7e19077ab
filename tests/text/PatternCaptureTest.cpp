/*
 * Checks that the first captured group of a pattern is read as a 64-bit integer, and that the
 * cache of compiled expressions behind it holds up. Anything that yields no such integer, be it a
 * bad pattern, no match or a value out of range, must come back as an empty optional. One slot
 * looks at the cache directly, and another calls the reader from many threads at once.
 */
#include "TestRegistry.h"
#include "text/PatternCapture.h"

#include <QTest>
#include <QtConcurrent>
#include <limits>
#include <optional>

class PatternCaptureTest : public QObject
{
    Q_OBJECT

private slots:
    void capturedInteger_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("value");
        const QString minutes = QStringLiteral("([0-9]+)\\s*(?:minute|minutes|min|mins)");
        QTest::newRow("minutes") << minutes << QStringLiteral("take 25 minutes") << std::optional<qint64>(25);
        QTest::newRow("no match") << minutes << QStringLiteral("take a break") << std::optional<qint64>();
        QTest::newRow("no group") << QStringLiteral("[0-9]+") << QStringLiteral("42") << std::optional<qint64>();
        // The pattern matches, but its optional group captures nothing, which must not be read as
        // 0.
        QTest::newRow("group not taking part")
            << QStringLiteral("(x)?[0-9]+") << QStringLiteral("42") << std::optional<qint64>();
        QTest::newRow("signed") << QStringLiteral("at ([+-]?[0-9]+)") << QStringLiteral("at -7")
                                << std::optional<qint64>(-7);
        QTest::newRow("largest") << QStringLiteral("([0-9]+)") << QStringLiteral("9223372036854775807")
                                 << std::optional<qint64>(std::numeric_limits<qint64>::max());
        // One above the largest qint64, 2^63 - 1: the result is empty, neither wrapped nor
        // clamped.
        QTest::newRow("too large") << QStringLiteral("([0-9]+)") << QStringLiteral("9223372036854775808")
                                   << std::optional<qint64>();
        // The digits alone, 2^63, exceed the largest qint64, so the sign has to be converted
        // together with them.
        QTest::newRow("lowest") << QStringLiteral("(-[0-9]+)") << QStringLiteral("-9223372036854775808")
                                << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("not an integer") << QStringLiteral("(\\w+)") << QStringLiteral("abc") << std::optional<qint64>();
        // Unicode properties: \s takes a no-break space (Alt+Space on many layouts) and \b sees accented
        // letters as part of a word, as in the time reader of quick entry.
        QTest::newRow("no-break space") << minutes << QStringLiteral("take 25\u00A0minutes")
                                        << std::optional<qint64>(25);
        // There is no word boundary between the accented letter and the 5, so the first match is
        // the 7.
        QTest::newRow("accented letter joins the word")
            << QStringLiteral("\\b([0-9]+)") << QStringLiteral("\u00E95 7") << std::optional<qint64>(7);
        QTest::newRow("invalid pattern") << QStringLiteral("([0-9]+") << QStringLiteral("12")
                                         << std::optional<qint64>();
    }
    void capturedInteger()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, value);
        QCOMPARE(firstCapturedInteger(pattern, text), value);
        QCOMPARE(firstCapturedInteger(pattern, text), value); // the cached expression gives the same
    }

    void invalidPatternsAreNotCached()
    {
        QVERIFY(!cachedRegularExpression(QStringLiteral("(unclosed")));
        // Asked a second time because a stored invalid expression would only show on a later
        // lookup.
        QVERIFY(!cachedRegularExpression(QStringLiteral("(unclosed")));
        QVERIFY(cachedRegularExpression(QStringLiteral("(closed)")));
    }

    void usableFromManyThreads()
    {
        QList<int> inputs;
        for (int i = 0; i < 400; ++i)
            inputs << i;
        // Seven patterns serve 400 inputs, so threads ask for the same expressions at the same
        // time. For i = 9 the pattern ends in -2 and the text is n9-2, which captures 9. A failed
        // capture gives -1, which equals no input.
        const QList<qint64> results = QtConcurrent::blockingMapped(inputs, [](int i) {
            return firstCapturedInteger(QStringLiteral("n([0-9]+)-%1").arg(i % 7),
                                        QStringLiteral("n%1-%2").arg(i).arg(i % 7))
                .value_or(-1);
        });
        // blockingMapped keeps the order of its inputs, so result i belongs to input i.
        for (int i = 0; i < 400; ++i)
            QCOMPARE(results.at(i), qint64(i));
    }
};

TICKWELL_TEST(PatternCaptureTest)
#include "PatternCaptureTest.moc"
