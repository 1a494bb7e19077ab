/*
 * Pins the exact scores of fuzzy name matching and the way a list of profiles is filtered and
 * ranked by a query. The expected scores are sums of bonuses, so a change to one weight shows up
 * in several rows. Filtering is checked first by name, for order, and then by whole profile, for
 * identity.
 */
#include "TestRegistry.h"
#include "text/FuzzyMatch.h"
#include "model/StoreProfile.h"

#include <QTest>

namespace {

QStringList names(const QList<StoreProfile> &profiles)
{
    QStringList result;
    for (const StoreProfile &profile : profiles)
        result.append(profile.name);
    return result;
}

// Each profile gets a fresh id, so two with the same name still differ when whole profiles are
// compared.
QList<StoreProfile> profiles(const QStringList &profileNames)
{
    QList<StoreProfile> result;
    for (const QString &name : profileNames)
        result.append(StoreProfile{QUuid::createUuid(), name, SyncProviderKind::local, QDateTime(), std::nullopt});
    return result;
}

} // namespace

class FuzzyMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void scores_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("score"); // -1 for no match

        // The rows fit a sum: 12 for a match on the first character, 8 at a later word start, 5
        // directly after the previous match, 0 elsewhere, plus 20 minus the name's length, but not
        // below 0. Here C gives 12, W gives 8 and the 11 characters give 9, so 29.
        QTest::newRow("start and word start") << "cw" << "Client Work" << 29;
        QTest::newRow("start only") << "ck" << "Client Work" << 21;
        QTest::newRow("word start and run") << "wo" << "Client Work" << 22;
        QTest::newRow("order matters") << "ow" << "Client Work" << -1;
        // The query becomes ClientWork: 12 for C, 25 for the run "lient", 8 for W, 15 for "ork"
        // and 9 for the length make 69.
        QTest::newRow("spaces in the query are removed") << "Client Work" << "Client Work" << 69;
        QTest::newRow("case is ignored") << "CLIENT" << "Client Work" << 46;
        QTest::newRow("tabs and newlines in the query are removed") << "c\tl\ni" << "Client Work" << 31;
        QTest::newRow("empty query") << "" << "Client Work" << 0;
        QTest::newRow("blank query against empty name") << " \t" << "" << 0;
        QTest::newRow("query longer than name") << "abc" << "ab" << -1;
        QTest::newRow("one character") << "e" << "e" << 31;
        QTest::newRow("hyphen, underscore and dot start words") << "bcd" << "a-b_c.d" << 24 + 13;
        QTest::newRow("a tab is no word start") << "b" << "a\tb" << 17;
        QTest::newRow("no length bonus from 21 characters") << "a" << "abcdefghijklmnopqrstuvwxyzabc" << 12;
        QTest::newRow("exactly 20 characters") << "a" << "abcdefghijklmnopqrst" << 12;
        // The a at index 1 and the b at index 3 are taken, worth 0 each, although the pair at the
        // end would earn more. The 7 characters leave 13.
        QTest::newRow("greedy takes the first occurrence") << "ab" << "xaxb ab" << 13;
        QTest::newRow("accents are whole characters") << QStringLiteral("e\u0301") << QStringLiteral("caf\u00E9") << 16;
        QTest::newRow("a plain e is not an accented one") << "e" << QStringLiteral("caf\u00E9") << -1;
        // Each emoji is two UTF-16 code units but one character, so the length is 3 and its bonus
        // 17.
        QTest::newRow("names count characters, not code units")
            << "x" << QStringLiteral("x\U0001F600\U0001F600") << 12 + 17;
    }
    void scores()
    {
        QFETCH(QString, query);
        QFETCH(QString, name);
        QFETCH(int, score);
        const std::optional<int> result = fuzzyMatchScore(query, name);
        // No match is nullopt and becomes -1, which keeps it apart from 0, a valid score.
        QCOMPARE(result.value_or(-1), score);
    }

    void filtersProfiles_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        const QStringList given{"Personal", "Client Work", "Demo", "Work"};
        // Work scores 12 + 5 + 16 = 33 and Client Work 8 + 5 + 9 = 22, so the later entry moves to
        // the front.
        QTest::newRow("best first, misses dropped") << given << "wo" << QStringList{"Work", "Client Work"};
        QTest::newRow("only spaces return the list") << given << "   " << given;
        QTest::newRow("empty returns the list") << given << "" << given;
        // Trimming leaves the newline, so the query is not empty yet; scoring then removes it and
        // every name matches with 0.
        QTest::newRow("a newline is kept and scores 0 everywhere") << given << " \n " << given;
        QTest::newRow("query is trimmed of spaces and tabs") << given << "\t demo  " << QStringList{"Demo"};
        // "ab" scores 12 + 18 = 30 and "ba" only 18, so "ba" falls behind both.
        QTest::newRow("equal scores keep their order") << QStringList{"ab", "ba", "ab"} << "a"
                                                       << QStringList{"ab", "ab", "ba"};
        QTest::newRow("no match at all") << given << "zzz" << QStringList{};
    }
    void filtersProfiles()
    {
        QFETCH(QStringList, given);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<StoreProfile> givenProfiles = profiles(given);
        const QList<StoreProfile> result = bestFuzzyMatch(givenProfiles, query);
        QCOMPARE(names(result), expected);
        // The same profiles come back, not copies with other ids.
        for (const StoreProfile &profile : result)
            QVERIFY(givenProfiles.contains(profile));
    }
};

TICKWELL_TEST(FuzzyMatchTest)
#include "FuzzyMatchTest.moc"
