/*
 * Fixes the exact scores of the fuzzy matcher, so a change to its weights shows up here. The rows
 * fit a sum: 12 for a hit on the name's first character, 8 for one that starts a later word, 5 for
 * one directly after the previous hit, and 20 minus the name's length while that is positive. One
 * table feeds one comparing slot, which turns a missing match into -1.
 */
#include "TestRegistry.h"
#include "text/FuzzyMatch.h"

#include <QTest>

class FuzzyMatchTest : public QObject
{
    Q_OBJECT

private slots:
    void scores_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("score"); // -1 for no match

        // 12 for the C, 8 for the W and 20 - 11 for the length make 29.
        QTest::newRow("start and word start") << "cw"
                                              << "Client Work" << 29;
        QTest::newRow("start only") << "ck"
                                    << "Client Work" << 21;
        QTest::newRow("word start and run") << "wo"
                                            << "Client Work" << 22;
        QTest::newRow("order matters") << "ow"
                                       << "Client Work" << -1;
        // Client gives 12 + 5 * 5, Work gives 8 + 3 * 5 and the length adds 9, which makes 69.
        QTest::newRow("spaces in the query are removed") << "Client Work"
                                                         << "Client Work" << 69;
        QTest::newRow("case is ignored") << "CLIENT"
                                         << "Client Work" << 46;
        QTest::newRow("tabs and newlines in the query are removed") << "c\tl\ni"
                                                                    << "Client Work" << 31;
        // An empty query scores a flat 0: the length bonus of 9 is not added.
        QTest::newRow("empty query") << ""
                                     << "Client Work" << 0;
        QTest::newRow("blank query against empty name") << " \t"
                                                        << "" << 0;
        QTest::newRow("query longer than name") << "abc"
                                                << "ab" << -1;
        QTest::newRow("one character") << "e"
                                       << "e" << 31;
        QTest::newRow("hyphen, underscore and dot start words") << "bcd"
                                                                << "a-b_c.d" << 24 + 13;
        QTest::newRow("a tab is no word start") << "b"
                                                << "a\tb" << 17;
        // The name has 29 characters, so 20 - 29 must stop at 0 and not eat into the 12.
        QTest::newRow("no length bonus from 21 characters") << "a"
                                                            << "abcdefghijklmnopqrstuvwxyzabc" << 12;
        QTest::newRow("exactly 20 characters") << "a"
                                               << "abcdefghijklmnopqrst" << 12;
        // Takes the a at index 1 and the b at index 3, both worth 0, and keeps 20 - 7. The word at
        // the end would have earned 8 + 5 more, but the first hits stand.
        QTest::newRow("greedy takes the first occurrence") << "ab"
                                                           << "xaxb ab" << 13;
        QTest::newRow("accents are whole characters") << QStringLiteral("e\u0301") << QStringLiteral("caf\u00E9") << 16;
        QTest::newRow("a plain e is not an accented one") << "e" << QStringLiteral("caf\u00E9") << -1;
        // Three characters in five UTF-16 code units: the bonus is 20 - 3, not 20 - 5.
        QTest::newRow("names count characters, not code units")
            << "x" << QStringLiteral("x\U0001F600\U0001F600") << 12 + 17;
    }
    void scores()
    {
        QFETCH(QString, query);
        QFETCH(QString, name);
        QFETCH(int, score);
        const std::optional<int> result = fuzzyMatchScore(query, name);
        QCOMPARE(result.value_or(-1), score);
    }
};

TICKWELL_TEST(FuzzyMatchTest)
#include "FuzzyMatchTest.moc"
