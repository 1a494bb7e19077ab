/*
 * Tests how a typed line is matched to projects and tasks, from the score of a single candidate up
 * to a whole entry with times and notes. A line is split into normalized words, each project or
 * task is scored against them, and the candidates are sorted and cut to a limit. The expected
 * order is score, then earliest matched word, exact matches, preference, lower-cased name and id
 * text. All tests share one catalogue, which is rebuilt before each test function and each data
 * row, so no test sees another's changes. The last test runs matching and time parsing together in
 * two time zones.
 */
#include "LocalTimeText.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "quickentry/QuickEntryMatching.h"

#include <QTest>

using namespace QuickEntryParser;

namespace {

// The catalogue most tests use, in store order. Inactive projects are matched like any other: the
// caller decides which projects to offer (the cache holds active ones only).
std::unique_ptr<StoreFixture> makeCatalogue()
{
    // Arguments to add are the name, code, client, tasks and, for the last project, the active
    // flag. The names overlap on purpose: three projects share the client Globex, and "AC" is both
    // a code and the start of "Acme".
    auto f = std::make_unique<StoreFixture>();
    f->add(
        QStringLiteral("Acme Corp"), QStringLiteral("AC"), QStringLiteral("Globex"),
        {QStringLiteral("Design"), QStringLiteral("Code review"), QStringLiteral("Review"), QStringLiteral("Standup")});
    f->add(QStringLiteral("Apollo"), std::nullopt, QStringLiteral("NASA"),
           {QStringLiteral("Launch"), QStringLiteral("Design review")});
    f->add(QStringLiteral("Initech"), QStringLiteral("AC-1"));
    f->add(QStringLiteral("Beta"), std::nullopt, QStringLiteral("Globex"));
    f->add(QStringLiteral("alpha"), std::nullopt, QStringLiteral("Globex"));
    f->add(QStringLiteral("Q3 planning"));
    f->add(QStringLiteral("Caf\u00E9 Noir"));
    // There is no single code point for q with a tilde, so this name keeps a separate combining
    // mark even after normalization. The prefix test with "q" depends on that.
    f->add(QStringLiteral("q\u0303uest"));
    f->add(QStringLiteral("Archive"), std::nullopt, std::nullopt, {QStringLiteral("Old review")}, false);
    return f;
}

// Leaves out the accented names and the inactive project, which only the scoring and best-task
// tests use. Adding a name here changes the expected lists of the rows without words.
const QStringList offered{"Acme Corp", "Apollo", "Initech", "Beta", "alpha", "Q3 planning"};

// Gives the normalized words of the whole line, with time and notes not taken out, so "9-10 acme"
// yields three words and "acme" has index 2.
QStringList queryWords(const QString &text)
{
    QStringList result;
    for (const Token &token : tokenize(text))
        result.append(token.normalized);
    return result;
}

QStringList projectNames(const QList<ProjectCandidate> &candidates)
{
    QStringList names;
    for (const ProjectCandidate &candidate : candidates)
        names.append(candidate.project->name());
    return names;
}

QStringList taskNames(const QList<TaskCandidate> &candidates)
{
    QStringList names;
    for (const TaskCandidate &candidate : candidates)
        names.append(candidate.task->name());
    return names;
}

} // namespace

class QuickEntryMatchingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StoreFixture> m_catalogue;

    std::shared_ptr<StoredProject> named(const QString &name) const { return m_catalogue->projects.value(name); }
    // Dereferences the lookup directly, so the name has to be in the catalogue, spelled and cased
    // as it was added.
    QUuid idOf(const QString &name) const { return named(name)->id(); }
    QUuid taskId(const QString &project, const QString &task) const { return m_catalogue->task(project, task)->id(); }

private slots:
    void init() { m_catalogue = makeCatalogue(); }
    void cleanup() { m_catalogue.reset(); }

    void scoresProjects_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("score"); // 0 for no match
        QTest::addColumn<int>("firstMatchedIndex");
        QTest::addColumn<int>("exactMatches");

        // A word that equals the code is worth 100, one that matches a name word 10 and one that
        // matches a client word 4. The values add up over the words of the query, so "acme ac"
        // gives 10 + 100 = 110.
        QTest::newRow("code first, over a name prefix") << "Acme Corp"
                                                        << "ac" << 100 << 0 << 1;
        QTest::newRow("code in any case") << "Acme Corp"
                                          << "AC" << 100 << 0 << 1;
        QTest::newRow("exact name word") << "Acme Corp"
                                         << "acme" << 10 << 0 << 1;
        QTest::newRow("name prefix") << "Acme Corp"
                                     << "co" << 10 << 0 << 0;
        // Prefixes work in both directions: "corporation" begins with the name word "corp", so it
        // matches, but it does not count as exact.
        QTest::newRow("query longer than a 3-letter word") << "Acme Corp"
                                                           << "corporation" << 10 << 0 << 0;
        QTest::newRow("client word") << "Acme Corp"
                                     << "glob" << 4 << 0 << 0;
        QTest::newRow("name and code") << "Acme Corp"
                                       << "acme ac" << 110 << 0 << 2;
        QTest::newRow("whole line: numbers match nothing") << "Acme Corp"
                                                           << "9-10 acme" << 10 << 2 << 1;
        // Each query word adds its own points, even when repeated: 10 + 10 = 20, with two exact
        // matches.
        QTest::newRow("each word counts once") << "Acme Corp"
                                               << "acme acme" << 20 << 0 << 2;
        QTest::newRow("no word matches") << "Acme Corp"
                                         << "xyz" << 0 << 0 << 0;
        // The query is split into "ac" and "1", and neither equals the whole code "AC-1".
        QTest::newRow("a code with a separator never matches as code") << "Initech"
                                                                       << "ac 1" << 0 << 0 << 0;
        QTest::newRow("two-letter word matched by prefix") << "Q3 planning"
                                                           << "q" << 10 << 0 << 0;
        // The reverse prefix needs a longer name word: "q3x" begins with "q3", but two letters are
        // too few to match that way.
        QTest::newRow("two-letter word is no reverse prefix") << "Q3 planning"
                                                              << "q3x" << 0 << 0 << 0;
        QTest::newRow("exact two-letter word") << "Q3 planning"
                                               << "Q3" << 10 << 0 << 1;
        // Ten points for the name word and four for the client word make 14, and exact client
        // words count as exact matches too.
        QTest::newRow("name beats client") << "Beta"
                                           << "beta globex" << 14 << 0 << 2;
        QTest::newRow("canonically equal accents")
            << QStringLiteral("Caf\u00E9 Noir") << QStringLiteral("cafe\u0301") << 10 << 0 << 1;
        // Differs from the row above only by the combining accent, so accents must be compared and
        // not dropped.
        QTest::newRow("no accent folding") << QStringLiteral("Caf\u00E9 Noir") << "cafe" << 0 << 0 << 0;
        QTest::newRow("a prefix never ends inside a character") << QStringLiteral("q\u0303uest") << "q" << 0 << 0 << 0;
        QTest::newRow("inactive projects still match") << "Archive"
                                                       << "arch" << 10 << 0 << 0;
    }
    void scoresProjects()
    {
        QFETCH(QString, subject);
        QFETCH(QString, query);
        QFETCH(int, score);
        QFETCH(int, firstMatchedIndex);
        QFETCH(int, exactMatches);
        const auto match = matchProject(named(subject), queryWords(query));
        // A score of 0 in the table means that no match is returned at all, so the remaining
        // columns are checked only when there is one.
        QCOMPARE(match.has_value(), score > 0);
        if (match) {
            QCOMPARE(match->project, named(subject));
            QCOMPARE(match->score, score);
            QCOMPARE(match->firstMatchedIndex, firstMatchedIndex);
            QCOMPARE(match->exactMatches, exactMatches);
        }
        // An empty query never matches. Listing everything for a blank line is the work of
        // projectCandidates, not of the scoring.
        QVERIFY(!matchProject(named(subject), {}));
    }

    void scoresTasks()
    {
        const auto codeReview = m_catalogue->task(QStringLiteral("Acme Corp"), QStringLiteral("Code review"));
        const auto match = matchTask(codeReview, queryWords(QStringLiteral("x code rev")));
        QVERIFY(match);
        QCOMPARE(match->task, codeReview);
        // "x" matches nothing, "code" is exact and "rev" is a prefix of "review": 10 + 10 = 20,
        // first match at index 1, one exact match.
        QCOMPARE(match->score, 20);
        QCOMPARE(match->firstMatchedIndex, 1);
        QCOMPARE(match->exactMatches, 1);
        QVERIFY(!matchTask(codeReview, queryWords(QStringLiteral("design"))));
        QVERIFY(!matchTask(codeReview, {}));
    }

    void ordersTiesByPreferenceThenName()
    {
        const auto list = [this](const QStringList &names) { return m_catalogue->list(names); };
        // Equal score, index and exact count: lower-cased name decides, unless one is preferred.
        QCOMPARE(projectNames(projectCandidates(QStringLiteral("glob"), list({"Beta", "alpha"}), {}, 3, false)),
                 (QStringList{"alpha", "Beta"}));
        QCOMPARE(
            projectNames(projectCandidates(QStringLiteral("glob"), list({"Beta", "alpha"}), {idOf("Beta")}, 3, false)),
            (QStringList{"Beta", "alpha"}));
        // Equal names fall to the id text.
        StoreFixture twins;
        // Both names are "twin" in lower case, so only the ids can separate them. The test relies
        // on the project added first having the smaller id text.
        const auto first = twins.add(QStringLiteral("Twin"));
        const auto second = twins.add(QStringLiteral("twin"));
        // Passed in reverse order, so a sort that merely kept the input order on a tie would fail.
        QCOMPARE(projectCandidates(QStringLiteral("twin"), {second, first}, {}, 3, false).at(0).project, first);
        // Checked both ways round, because a sort needs a strict order: exactly one of the two may
        // come first.
        QVERIFY(preferredOrder(first->id(), first->name(), second->id(), second->name(), {}));
        QVERIFY(!preferredOrder(second->id(), second->name(), first->id(), first->name(), {}));
        // A higher score wins over a preference.
        QCOMPARE(projectNames(projectCandidates(QStringLiteral("acme glob"), list({"Beta", "Acme Corp"}),
                                                {idOf("Beta")}, 3, false)),
                 (QStringList{"Acme Corp", "Beta"}));
        // An earlier first match wins over more exact matches.
        QCOMPARE(
            projectNames(projectCandidates(QStringLiteral("apo acme"), list({"Acme Corp", "Apollo"}), {}, 3, false)),
            (QStringList{"Apollo", "Acme Corp"}));
    }

    void listsProjects_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("expected");

        // Beta is listed twice on purpose: its first place counts, and it must appear only once in
        // the result.
        const QStringList bab{"Beta", "alpha", "Beta"};
        QTest::newRow("no words: preferred, then by name")
            << "" << bab << 10 << false
            << QStringList{"Beta", "alpha", "Acme Corp", "Apollo", "Initech", "Q3 planning"};
        QTest::newRow("no words, limited") << "" << bab << 3 << false << QStringList{"Beta", "alpha", "Acme Corp"};
        // Unlike a blank line, this one does have words. They match no project, so the list is
        // empty instead of complete.
        QTest::newRow("a time part alone matches nothing") << "9-10" << QStringList{} << 3 << false << QStringList{};
        // Neither the spaces nor the comment sign yields a word, so this behaves like an empty
        // line: everything by lower-cased name, cut to two.
        QTest::newRow("blank line lists everything")
            << "  // " << QStringList{} << 2 << false << QStringList{"Acme Corp", "alpha"};
        QTest::newRow("negative limit counts as 0") << "" << bab << -4 << false << QStringList{};
        // All three match through the client Globex with 4 points each, so the lower-cased name
        // decides, and the limit of 0 has no effect.
        QTest::newRow("show all ignores the limit")
            << "glob" << QStringList{} << 0 << true << QStringList{"Acme Corp", "alpha", "Beta"};
        QTest::newRow("misses are left out")
            << "apollo 9-10 // launch" << QStringList{} << 3 << false << QStringList{"Apollo"};
        // Projects are matched against the notes as well, while tasks are not; the task table has
        // the opposite case.
        QTest::newRow("notes words take part")
            << "x // initech" << QStringList{} << 3 << false << QStringList{"Initech"};
    }
    void listsProjects()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, preferred);
        QFETCH(int, limit);
        QFETCH(bool, showAll);
        QFETCH(QStringList, expected);
        QList<QUuid> preferredIDs;
        for (const QString &name : preferred)
            preferredIDs.append(idOf(name));
        QCOMPARE(projectNames(projectCandidates(query, m_catalogue->list(offered), preferredIDs, limit, showAll)),
                 expected);
    }

    void listsTasks_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QStringList>("expected");

        // No words are left, so all tasks qualify: the preferred one first, then by name. The
        // limit of 3 cuts off "Review", the fourth.
        QTest::newRow("time and notes leave no words") << "9-10 // notes"
                                                       << "Standup" << QStringList{"Standup", "Code review", "Design"};
        QTest::newRow("notes words do not match tasks") << "rev 9-10 // design"
                                                        << "" << QStringList{"Code review", "Review"};
        // "review" is an exact word in both names, so they tie on every count and the preference
        // decides. Without it "Code review" would come first by name.
        QTest::newRow("preference breaks a tie") << "review"
                                                 << "Review" << QStringList{"Review", "Code review"};
        // "Code review" matches two words for 20 points against 10, and the score is compared
        // before the preference.
        QTest::newRow("more words score higher") << "code review"
                                                 << "Review" << QStringList{"Code review", "Review"};
        QTest::newRow("trailing number is a time, not a word") << "stand 13"
                                                               << "" << QStringList{"Standup"};
    }
    void listsTasks()
    {
        QFETCH(QString, query);
        QFETCH(QString, preferred);
        QFETCH(QStringList, expected);
        const QDateTime now(QDate(2024, 3, 4), QTime(9, 17), Qt::UTC);
        // An empty name in the table stands for no preference, so no task is looked up for it.
        const QList<QUuid> preferredIDs =
            preferred.isEmpty() ? QList<QUuid>{} : QList<QUuid>{taskId(QStringLiteral("Acme Corp"), preferred)};
        // The pointer returned by named is gone after this line. The reference stays valid because
        // the catalogue still holds the project until cleanup.
        const StoredProject &acme = *named(QStringLiteral("Acme Corp"));
        QCOMPARE(taskNames(taskCandidates(query, acme, preferredIDs, 3, false, now)), expected);
        // Showing all may add tasks beyond the limit of 3, but it must not change the ones at the
        // front, so only that part is compared.
        QCOMPARE(taskNames(taskCandidates(query, acme, preferredIDs, 3, true, now)).mid(0, expected.size()), expected);
    }

    void picksTheBestTask()
    {
        const auto tokens = [](const char *text) { return tokenize(QString::fromUtf8(text)); };
        // Turns a missing match into an empty string, so the checks below can compare names
        // directly.
        const auto best = [&](const char *text, const char *project) {
            const auto task = bestTaskMatch(tokens(text), *named(QString::fromUtf8(project)));
            return task ? task->name() : QString();
        };
        // "Code review" and "Review" tie on every count; the smaller lower-cased name wins.
        QCOMPARE(best("review", "Acme Corp"), QStringLiteral("Code review"));
        QCOMPARE(best("des", "Acme Corp"), QStringLiteral("Design"));
        QCOMPARE(best("acme standup", "Acme Corp"), QStringLiteral("Standup"));
        // "Launch" is a task of Apollo; only the tasks of the given project are searched.
        QCOMPARE(best("launch", "Acme Corp"), QString());
        QCOMPARE(best("", "Acme Corp"), QString());
        // Initech has no tasks, so there is nothing to find whatever the words are.
        QCOMPARE(best("review", "Initech"), QString());
        QCOMPARE(best("review", "Archive"), QStringLiteral("Old review"));
    }

    void preferredRanksKeepFirstOccurrence()
    {
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        // If a later duplicate replaced the earlier one, b would get rank 2 instead of 0 and fall
        // behind a.
        const PreferredRanks ranks = preferredRanks({b, a, b});
        QCOMPARE(ranks.value(b), 0);
        QCOMPARE(ranks.value(a), 1);
        // Rank 0 is the best rank, so a missing id is checked with contains and not through its
        // value.
        QVERIFY(!ranks.contains(QUuid::createUuid()));
    }

    // A typed line read end to end: the best project of the whole line, the best task of its words
    // outside the time part and the notes, and the times, in two time zones.
    void readsLinesIntoEntries_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // A QVariant can tell missing notes (an invalid value) from notes that are present. For
        // the time columns an empty string means no time.
        QTest::addColumn<QVariant>("notes");
        QTest::addColumn<bool>("recognized");

        QTest::newRow("project, task, range, notes") << "acme design 9-10 // standup notes"
                                                     << "Acme Corp"
                                                     << "Design"
                                                     << "09:00:00"
                                                     << "10:00:00" << QVariant("standup notes") << true;
        // "ac" is the code of Acme Corp. "rev" fits "Code review" and "Review" equally, so the
        // smaller name wins, and 45 minutes after 9:30 is 10:15.
        QTest::newRow("code and task prefix with duration") << "ac rev 9:30+45"
                                                            << "Acme Corp"
                                                            << "Code review"
                                                            << "09:30:00"
                                                            << "10:15:00" << QVariant() << true;
        QTest::newRow("apollo 13 is a start time") << "apollo 13"
                                                   << "Apollo"
                                                   << ""
                                                   << "13:00:00"
                                                   << "" << QVariant() << true;
        // The digits are read as clock times, 5:55 to 12:34, and "call" matches neither a project
        // nor a task.
        QTest::newRow("phone number is a range") << "apollo launch call 555-1234"
                                                 << "Apollo"
                                                 << "Launch"
                                                 << "05:55:00"
                                                 << "12:34:00" << QVariant() << true;
        // The start is kept when the end cannot be read; only the recognized flag turns false.
        QTest::newRow("unreadable end") << "apollo launch 9-99"
                                        << "Apollo"
                                        << "Launch"
                                        << "09:00:00"
                                        << "" << QVariant() << false;
        // A line without a time still counts as recognized, so that flag alone does not tell
        // whether a start was given.
        QTest::newRow("no time starts now") << "apollo design rev"
                                            << "Apollo"
                                            << "Design review"
                                            << ""
                                            << "" << QVariant() << true;
        QTest::newRow("client word only") << "nasa 9pm"
                                          << "Apollo"
                                          << ""
                                          << "21:00:00"
                                          << "" << QVariant() << true;
        // "p.m." breaks into "p" and "m", and "p" is a prefix of "planning". That gives Q3
        // planning 10 points against 4 for Apollo's client word. In the row above, "9pm" stays one
        // word and matches nothing.
        QTest::newRow("the time part's words take part in project matching") << "nasa 9 p.m."
                                                                             << "Q3 planning"
                                                                             << ""
                                                                             << "21:00:00"
                                                                             << "" << QVariant() << true;
    }
    void readsLinesIntoEntries()
    {
        QFETCH(QString, line);
        QFETCH(QString, project);
        QFETCH(QString, task);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QVariant, notes);
        QFETCH(bool, recognized);
        const QDate monday(2024, 3, 4);
        // The zones lie on either side of UTC, so a mix-up of local time and UTC would shift the
        // expected times in both.
        for (const QByteArray &zone : {QByteArray("Europe/Berlin"), QByteArray("America/New_York")}) {
            // Must come before now, which is built from local time. Declared inside the loop, it
            // ends before the guard for the next zone is created.
            TimeZoneGuard guard(zone);
            const QDateTime now = localInstant(monday, QStringLiteral("10:17:42"));
            const auto projects = projectCandidates(line, m_catalogue->list(offered), {}, 3, false);
            QVERIFY(!projects.isEmpty());
            QCOMPARE(projects.at(0).project->name(), project);
            const Input input = parse(line, now, QString());
            // Takes the words that the parser kept for matching, not the raw line, and searches
            // only the project that came out on top.
            const auto best = bestTaskMatch(input.tokens, *projects.at(0).project);
            QCOMPARE(best ? best->name() : QString(), task);
            QCOMPARE(localTimeText(input.result.start, monday), start);
            QCOMPARE(localTimeText(input.result.end, monday), end);
            QCOMPARE(input.result.notes ? QVariant(*input.result.notes) : QVariant(), notes);
            QCOMPARE(input.result.timeRecognized, recognized);
        }
    }
};

TICKWELL_TEST(QuickEntryMatchingTest)
#include "QuickEntryMatchingTest.moc"
