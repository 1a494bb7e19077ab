#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/AppDefaults.h"
#include "prefs/ProfileLastSeen.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <set>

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
    // Timer 1 is seen until 09:00, then timer 2 until 10:00, and so on: each keeps its own moment
    // when it was kept for it, also once any number of others were seen since; one not kept for it
    // is known only while its timer is the last seen.
    void eachTimerKeepsTheMomentSeenWithIt_data()
    {
        QTest::addColumn<int>("timersSeen");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("asked");
        QTest::addColumn<std::optional<QDateTime>>("moment");
        QTest::newRow("one timer") << 1 << false << 1 << std::optional(at(9));
        QTest::newRow("the first of two") << 2 << true << 1 << std::optional(at(9));
        QTest::newRow("the first of two, not kept") << 2 << false << 1 << std::optional<QDateTime>();
        QTest::newRow("the second of two, not kept") << 2 << false << 2 << std::optional(at(10));
        QTest::newRow("one never seen") << 2 << true << 3 << std::optional<QDateTime>();
        QTest::newRow("the oldest of nine") << 9 << true << 1 << std::optional(at(9));
        QTest::newRow("the oldest of fifteen") << 15 << true << 1 << std::optional(at(9));
        QTest::newRow("the second of fifteen") << 15 << true << 2 << std::optional(at(10));
    }

    void eachTimerKeepsTheMomentSeenWithIt()
    {
        QFETCH(int, timersSeen);
        QFETCH(bool, kept);
        QFETCH(int, asked);
        QFETCH(std::optional<QDateTime>, moment);
        EphemeralDefaults defaults;
        for (int n = 1; n <= timersSeen; ++n) {
            ProfileLastSeen::note(profile, at(8 + n).addSecs(-1800), timer(n), kept);
            ProfileLastSeen::note(profile, at(8 + n), timer(n), kept);
        }
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(asked)), moment);
        QCOMPARE(ProfileLastSeen::read(profile), std::optional(at(8 + timersSeen)));
    }

    // Seen again with a timer seen before, the moment moves on for it alone.
    void aTimerSeenAgainMovesOnlyItsOwnMoment()
    {
        EphemeralDefaults defaults;
        ProfileLastSeen::note(profile, at(9), timer(1), true);
        ProfileLastSeen::note(profile, at(10), timer(2), true);
        ProfileLastSeen::note(profile, at(11), timer(1), true);
        ProfileLastSeen::note(profile, at(12), timer(3), true);
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(11)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional(at(10)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(3)), std::optional(at(12)));
        ProfileLastSeen::forget(profile);
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional<QDateTime>());
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional<QDateTime>());
    }

    // Written by the versions before: one moment, with or without its timer, the moments of the
    // timers before it, and a question without where the user came back.
    void valuesKeptBeforeStillRead()
    {
        EphemeralDefaults defaults;
        writeDefaultsJSON<QDateTime>(ProfileLastSeen::storageKey(profile), at(9));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));
        appDefaults().setValue(ProfileLastSeen::timerKey(profile), uuidLower(timer(1)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional<QDateTime>());
        const QJsonArray earlier{QJsonObject{{QStringLiteral("timer"), uuidLower(timer(5))},
                                             {QStringLiteral("at"), JsonCoding<QDateTime>::encode(at(8))}}};
        appDefaults().setValue(ProfileLastSeen::earlierTimersKey(profile), QJsonDocument(earlier).toJson());
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(5)), std::optional(at(8)));
        ProfileLastSeen::note(profile, at(10), timer(2));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(5)), std::optional(at(8)));
        ProfileLastSeen::note(profile, at(11), timer(3));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(1)), std::optional(at(9)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(5)), std::optional(at(8)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timer(2)), std::optional<QDateTime>());

        appDefaults().setValue(ProfileLastSeen::unansweredKey(profile),
                               QByteArrayLiteral(R"({"entry":")") + uuidLower(timer(1)).toLatin1()
                                   + QByteArrayLiteral(R"(","awayFrom":794912400,"reason":"idle"})"));
        const auto question = ProfileLastSeen::unanswered(profile, timer(1));
        QVERIFY(question);
        QCOMPARE(question->entryID, timer(1));
        QVERIFY(!question->awayUntil);
        QVERIFY(!ProfileLastSeen::unanswered(profile, timer(2)));
        const ProfileLastSeen::Unanswered another{timer(2), at(9), QStringLiteral("overnight"), at(10)};
        ProfileLastSeen::noteUnanswered(profile, another);
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(1)), question);
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(2)), std::optional(another));
    }

    // One question per spell away of each timer: a spell asked again replaces only its own, a later
    // spell of the same timer is kept beside it and read after it, an answer forgets only its own, and
    // one whose timer no longer runs (gone in a restore) stays while among the last eight such, newest
    // first; those of running timers always stay. Each is read back as it was noted, also whether the
    // user came back where it ended beside another timer and where they were seen at work after it.
    void eachTimerKeepsItsOwnQuestion()
    {
        EphemeralDefaults defaults;
        const auto question = [](int n, int hour) {
            return ProfileLastSeen::Unanswered{timer(n), at(hour), QStringLiteral("idle"), at(hour + 1), n % 2 == 1};
        };
        const auto running = [](std::set<int> numbers) {
            return [numbers](const QUuid &id) {
                return std::any_of(numbers.cbegin(), numbers.cend(), [&](int n) { return timer(n) == id; });
            };
        };
        ProfileLastSeen::noteUnanswered(profile, question(1, 8), running({1}));
        ProfileLastSeen::noteUnanswered(profile, question(2, 9), running({1, 2}));
        ProfileLastSeen::noteUnanswered(profile, question(1, 10), running({1, 2}));
        auto seenAfter = question(1, 8);
        seenAfter.seenAfter = at(9, 30);
        ProfileLastSeen::noteUnanswered(profile, seenAfter, running({1, 2}));
        QCOMPARE(ProfileLastSeen::unansweredFor(profile, timer(1)),
                 (std::vector<ProfileLastSeen::Unanswered>{seenAfter, question(1, 10)}));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(1)), std::optional(seenAfter));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(2)), std::optional(question(2, 9)));
        ProfileLastSeen::forgetUnanswered(profile, timer(1), at(8));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(1)), std::optional(question(1, 10)));

        ProfileLastSeen::forgetUnanswered(profile, timer(2));
        QVERIFY(!ProfileLastSeen::unanswered(profile, timer(2)));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(1)), std::optional(question(1, 10)));

        ProfileLastSeen::noteUnanswered(profile, question(2, 11), running({1, 2}));
        // Timer 1 gone: its question waits for it to come back.
        ProfileLastSeen::noteUnanswered(profile, question(3, 12), running({2, 3}));
        QCOMPARE(ProfileLastSeen::unansweredQuestions(profile).size(), size_t(3));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(1)), std::optional(question(1, 10)));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(2)), std::optional(question(2, 11)));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(3)), std::optional(question(3, 12)));

        // Timers 4 to 12 asked about one after another, each gone when the next runs; timer 2 runs on.
        for (int n = 4; n <= 12; ++n)
            ProfileLastSeen::noteUnanswered(profile, question(n, n + 10), running({2, n}));
        QCOMPARE(ProfileLastSeen::unansweredQuestions(profile).size(), size_t(10));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(2)), std::optional(question(2, 11)));
        QCOMPARE(ProfileLastSeen::unanswered(profile, timer(12)), std::optional(question(12, 22)));
        for (int n = 4; n <= 11; ++n)
            QVERIFY2(ProfileLastSeen::unanswered(profile, timer(n)), qPrintable(QString::number(n)));
        QVERIFY(!ProfileLastSeen::unanswered(profile, timer(1)));
        QVERIFY(!ProfileLastSeen::unanswered(profile, timer(3)));

        ProfileLastSeen::forget(profile);
        QVERIFY(ProfileLastSeen::unansweredQuestions(profile).empty());
    }

    // The moment this version first opened a profile stays the first: opened again later, the entries
    // made in between are still its own; another profile keeps its own, and a deleted profile none.
    // Spells held while a profile's timer could not be read are read back as noted, in order, each
    // profile its own; one unreadable item costs only itself, and forgetting the profile drops them.
    void heldSpellsAreKeptPerProfile()
    {
        EphemeralDefaults defaults;
        const QUuid other = timer(99);
        const ProfileLastSeen::HeldSpell first{timer(1), at(10), at(11), QStringLiteral("idle")};
        const ProfileLastSeen::HeldSpell unknownTimer{std::nullopt, at(13), at(14), QStringLiteral("sleep")};
        ProfileLastSeen::noteHeldSpell(profile, first);
        ProfileLastSeen::noteHeldSpell(profile, unknownTimer);
        QCOMPARE(ProfileLastSeen::heldSpells(profile), (std::vector{first, unknownTimer}));
        QVERIFY(ProfileLastSeen::heldSpells(other).empty());

        QJsonArray stored =
            QJsonDocument::fromJson(appDefaults().value(ProfileLastSeen::heldSpellsKey(profile)).toByteArray()).array();
        QCOMPARE(stored.size(), 2);
        QJsonObject damaged = stored.at(0).toObject();
        damaged.insert(QStringLiteral("timer"), QStringLiteral("not a timer"));
        stored.replace(0, damaged);
        appDefaults().setValue(ProfileLastSeen::heldSpellsKey(profile), QJsonDocument(stored).toJson());
        QCOMPARE(ProfileLastSeen::heldSpells(profile), std::vector{unknownTimer});

        ProfileLastSeen::noteHeldSpell(other, first);
        ProfileLastSeen::forget(profile);
        QVERIFY(ProfileLastSeen::heldSpells(profile).empty());
        QCOMPARE(ProfileLastSeen::heldSpells(other), std::vector{first});
        ProfileLastSeen::forgetHeldSpells(other);
        QVERIFY(!appDefaults().contains(ProfileLastSeen::heldSpellsKey(other)));
    }

    void partsNamedSinceKeepsTheFirstOpening()
    {
        EphemeralDefaults defaults;
        const QUuid other = timer(9);
        QCOMPARE(ProfileLastSeen::partsNamedSince(profile), std::optional<QDateTime>());
        ProfileLastSeen::notePartsNamedSince(profile, at(9));
        ProfileLastSeen::notePartsNamedSince(profile, at(12));
        ProfileLastSeen::notePartsNamedSince(other, at(10));
        QCOMPARE(ProfileLastSeen::partsNamedSince(profile), std::optional(at(9)));
        QCOMPARE(ProfileLastSeen::partsNamedSince(other), std::optional(at(10)));
        ProfileLastSeen::forget(profile);
        QCOMPARE(ProfileLastSeen::partsNamedSince(profile), std::optional<QDateTime>());
        QCOMPARE(ProfileLastSeen::partsNamedSince(other), std::optional(at(10)));
    }

    // First opened with the clock ahead (at 18:00 of a day that has not come), then opened with the
    // clock set right at 09:00 and 12:00: the moment comes back to the first right opening and stays.
    void partsNamedSinceComesBackFromAClockAhead()
    {
        EphemeralDefaults defaults;
        ProfileLastSeen::notePartsNamedSince(profile, at(18));
        ProfileLastSeen::notePartsNamedSince(profile, at(9));
        QCOMPARE(ProfileLastSeen::partsNamedSince(profile), std::optional(at(9)));
        ProfileLastSeen::notePartsNamedSince(profile, at(12));
        QCOMPARE(ProfileLastSeen::partsNamedSince(profile), std::optional(at(9)));
    }
};

TICKWELL_TEST(ProfileLastSeenTest)
#include "ProfileLastSeenTest.moc"
