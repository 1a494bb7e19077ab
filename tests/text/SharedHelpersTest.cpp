/*
 * Checks the strict readers for UUID text and JSON integers: valid input has to come back exactly,
 * and input that is nearly right has to give an empty optional instead of a rounded or repaired
 * value.
 */
#include "TestRegistry.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <limits>

class SharedHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void uuidTexts()
    {
        const QUuid id = QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
        QCOMPARE(uuidUpper(id), QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
        QCOMPARE(uuidLower(id), QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
        QCOMPARE(uuidFromText(uuidUpper(id)), std::optional(id));
        QCOMPARE(uuidFromText(uuidLower(id)), std::optional(id));
        // Braces, missing hyphens and a non-hex last digit are refused. QUuid::fromString accepts
        // the braced form, as the first line here shows, so uuidFromText has to be stricter than
        // that.
        QVERIFY(!uuidFromText(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")));
        QVERIFY(!uuidFromText(QStringLiteral("6ba7b8109dad11d180b400c04fd430c8")));
        QVERIFY(!uuidFromText(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cg")));
    }

    void strictIntegers()
    {
        // This is 2^63 - 1024, the largest double below 2^63, so it still fits.
        QCOMPARE(JsonRead::integer<qint64>(QJsonValue(9223372036854774784.0)),
                 std::optional<qint64>(9223372036854774784LL));
        // The qint64 maximum rounds up to this same double, so a plain "not above the maximum"
        // test on doubles would let it through.
        QVERIFY(!JsonRead::integer<qint64>(QJsonValue(9223372036854775808.0)));
        QCOMPARE(JsonRead::integer<qint64>(QJsonValue(-9223372036854775808.0)),
                 std::optional<qint64>(std::numeric_limits<qint64>::min()));
        QCOMPARE(JsonRead::integer<int>(QJsonValue(2147483647.0)), std::optional<int>(2147483647));
        QVERIFY(!JsonRead::integer<int>(QJsonValue(2147483648.0)));
        QVERIFY(!JsonRead::integer<int>(QJsonValue(1.5)));
        QVERIFY(!JsonRead::integer<int>(QJsonValue(QStringLiteral("1"))));
        QVERIFY(!JsonRead::integer<quint32>(QJsonValue(-1.0)));
        // An integer in the text stays exact where a double could not hold it.
        const QJsonObject parsed = QJsonDocument::fromJson("{\"n\": 9007199254740993}").object();
        QCOMPARE(JsonRead::int64(parsed.value(QStringLiteral("n"))), std::optional<qint64>(9007199254740993LL));
    }
};

TICKWELL_TEST(SharedHelpersTest)
#include "SharedHelpersTest.moc"
