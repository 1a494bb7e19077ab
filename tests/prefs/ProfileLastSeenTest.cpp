#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/AppDefaults.h"
#include "prefs/ProfileLastSeen.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

const QUuid profile = QUuid::fromString(QStringLiteral("{6f1d2a3b-0000-4000-8000-000000000001}"));

QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 11), QTime(hour, minute), Qt::UTC);
}

QUuid timer(int n)
{
    return QUuid::fromString(QStringLiteral("{6f1d2a3b-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

} // namespace

// What is noted per profile of the user seen at work, read back by the timer it was seen with.
class ProfileLastSeenTest : public QObject
{
    Q_OBJECT

private slots:
    // Timer 1 is seen until 09:40, then timer 2 runs until 09:55, and so on: each keeps its own
    // moment, also once others were seen since, as long as it is among the most recent few.
    void eachTimerKeepsTheMomentSeenWithIt_data()
    {
        QTest::addColumn<int>("timersSeen");
        QTest::addColumn<int>("asked");
        QTest::addColumn<std::optional<QDateTime>>("moment");
        QTest::newRow("one timer") << 1 << 1 << std::optional(at(9));
        QTest::newRow("the first of two") << 2 << 1 << std::optional(at(9));
        QTest::newRow("the second of two") << 2 << 2 << std::optional(at(10));
        QTest::newRow("one never seen") << 2 << 3 << std::optional<QDateTime>();
        QTest::newRow("the oldest of nine") << 9 << 1 << std::optional(at(9));
        QTest::newRow("the oldest of ten, forgotten") << 10 << 1 << std::optional<QDateTime>();
        QTest::newRow("the second of ten") << 10 << 2 << std::optional(at(10));
    }

    void eachTimerKeepsTheMomentSeenWithIt()
    {
        QFETCH(int, timersSeen);
        QFETCH(int, asked);
        QFETCH(std::optional<QDateTime>, moment);
        EphemeralDefaults defaults;
        for (int n = 1; n <= timersSeen; ++n) {
            ProfileLastSeen::note(profile, at(8 + n, 30), timer(n));
            ProfileLastSeen::note(profile, at(8 + n), timer(n));
        }
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(asked)), moment);
        QCOMPARE(ProfileLastSeen::read(profile), std::optional(at(8 + timersSeen)));
    }

    // Seen again with a timer seen before, the moment moves on for it alone.
    void aTimerSeenAgainMovesOnlyItsOwnMoment()
    {
        EphemeralDefaults defaults;
        ProfileLastSeen::note(profile, at(9), timer(1));
        ProfileLastSeen::note(profile, at(10), timer(2));
        ProfileLastSeen::note(profile, at(11), timer(1));
        ProfileLastSeen::note(profile, at(12), timer(3));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(11)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional(at(10)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(3)), std::optional(at(12)));
        ProfileLastSeen::forget(profile);
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional<QDateTime>());
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional<QDateTime>());
    }

    // Written by the version before: one moment, with or without its timer, and a question without
    // where the user came back.
    void valuesKeptBeforeStillRead()
    {
        EphemeralDefaults defaults;
        writeDefaultsJSON<QDateTime>(ProfileLastSeen::storageKey(profile), at(9));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));
        appDefaults().setValue(ProfileLastSeen::timerKey(profile), uuidLower(timer(1)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional<QDateTime>());
        ProfileLastSeen::note(profile, at(10), timer(2));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));

        appDefaults().setValue(ProfileLastSeen::unansweredKey(profile),
                               QByteArrayLiteral(R"({"entry":")") + uuidLower(timer(1)).toLatin1()
                                   + QByteArrayLiteral(R"(","awayFrom":794912400,"reason":"idle"})"));
        const auto question = ProfileLastSeen::unanswered(profile);
        QVERIFY(question);
        QCOMPARE(question->entryID, timer(1));
        QVERIFY(!question->awayUntil);
        const ProfileLastSeen::Unanswered setAside{timer(1), at(9), QStringLiteral("overnight"), at(10)};
        ProfileLastSeen::noteUnanswered(profile, setAside);
        QCOMPARE(ProfileLastSeen::unanswered(profile), std::optional(setAside));
    }
};

TICKWELL_TEST(ProfileLastSeenTest)
#include "ProfileLastSeenTest.moc"
