#include "LocalTimeText.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "quickentry/QuickEntryMatching.h"

#include <QTest>

using namespace QuickEntryParser;

namespace {

QUuid fixedId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

QuickEntryTask task(int id, const QString &name)
{
    return QuickEntryTask{fixedId(id), name};
}

QuickEntryProject project(int id, const QString &name, std::optional<QString> code = std::nullopt,
                          std::optional<QString> client = std::nullopt, QList<QuickEntryTask> tasks = {})
{
    return QuickEntryProject{fixedId(id), name, std::move(code), std::move(client), std::move(tasks)};
}

const QuickEntryProject acme = project(1, QStringLiteral("Acme Corp"), QStringLiteral("AC"), QStringLiteral("Globex"),
                                       {task(11, QStringLiteral("Design")), task(12, QStringLiteral("Code review")),
                                        task(13, QStringLiteral("Review")), task(14, QStringLiteral("Standup"))});
const QuickEntryProject apollo = project(2, QStringLiteral("Apollo"), std::nullopt, QStringLiteral("NASA"),
                                         {task(21, QStringLiteral("Launch")), task(22, QStringLiteral("Design review"))});
const QuickEntryProject initech = project(3, QStringLiteral("Initech"), QStringLiteral("AC-1"));
const QuickEntryProject beta = project(4, QStringLiteral("Beta"), std::nullopt, QStringLiteral("Globex"));
const QuickEntryProject alpha = project(5, QStringLiteral("alpha"), std::nullopt, QStringLiteral("Globex"));
const QuickEntryProject planning = project(6, QStringLiteral("Q3 planning"));

const QList<QuickEntryProject> catalogue{acme, apollo, initech, beta, alpha, planning};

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
        names.append(candidate.project.name);
    return names;
}

QStringList taskNames(const QList<TaskCandidate> &candidates)
{
    QStringList names;
    for (const TaskCandidate &candidate : candidates)
        names.append(candidate.task.name);
    return names;
}

} // namespace

class QuickEntryMatchingTest : public QObject
{
    Q_OBJECT

private slots:
    void scoresProjects_data()
    {
        QTest::addColumn<QuickEntryProject>("subject");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("score"); // 0 for no match
        QTest::addColumn<int>("firstMatchedIndex");
        QTest::addColumn<int>("exactMatches");

        QTest::newRow("code first, over a name prefix") << acme << "ac" << 100 << 0 << 1;
        QTest::newRow("code in any case") << acme << "AC" << 100 << 0 << 1;
        QTest::newRow("exact name word") << acme << "acme" << 10 << 0 << 1;
        QTest::newRow("name prefix") << acme << "co" << 10 << 0 << 0;
        QTest::newRow("query longer than a 3-letter word") << acme << "corporation" << 10 << 0 << 0;
        QTest::newRow("client word") << acme << "glob" << 4 << 0 << 0;
        QTest::newRow("name and code") << acme << "acme ac" << 110 << 0 << 2;
        QTest::newRow("whole line: numbers match nothing") << acme << "9-10 acme" << 10 << 2 << 1;
        QTest::newRow("each word counts once") << acme << "acme acme" << 20 << 0 << 2;
        QTest::newRow("no word matches") << acme << "xyz" << 0 << 0 << 0;
        QTest::newRow("a code with a separator never matches as code") << initech << "ac 1" << 0 << 0 << 0;
        QTest::newRow("two-letter word matched by prefix") << planning << "q" << 10 << 0 << 0;
        QTest::newRow("two-letter word is no reverse prefix") << planning << "q3x" << 0 << 0 << 0;
        QTest::newRow("exact two-letter word") << planning << "Q3" << 10 << 0 << 1;
        QTest::newRow("name beats client") << beta << "beta globex" << 14 << 0 << 2;
        QTest::newRow("canonically equal accents")
            << project(7, QStringLiteral("Caf\u00E9 Noir")) << QStringLiteral("cafe\u0301") << 10 << 0 << 1;
        QTest::newRow("no accent folding") << project(7, QStringLiteral("Caf\u00E9 Noir")) << "cafe" << 0 << 0 << 0;
        QTest::newRow("a prefix never ends inside a character")
            << project(8, QStringLiteral("q\u0303uest")) << "q" << 0 << 0 << 0;
    }
    void scoresProjects()
    {
        QFETCH(QuickEntryProject, subject);
        QFETCH(QString, query);
        QFETCH(int, score);
        QFETCH(int, firstMatchedIndex);
        QFETCH(int, exactMatches);
        const auto match = matchProject(subject, queryWords(query));
        QCOMPARE(match.has_value(), score > 0);
        if (match) {
            QCOMPARE(match->score, score);
            QCOMPARE(match->firstMatchedIndex, firstMatchedIndex);
            QCOMPARE(match->exactMatches, exactMatches);
        }
        QVERIFY(!matchProject(subject, {}));
    }

    void scoresTasks()
    {
        const auto match = matchTask(task(1, QStringLiteral("Code review")), queryWords(QStringLiteral("x code rev")));
        QVERIFY(match);
        QCOMPARE(match->score, 20);
        QCOMPARE(match->firstMatchedIndex, 1);
        QCOMPARE(match->exactMatches, 1);
        QVERIFY(!matchTask(task(1, QStringLiteral("Code review")), queryWords(QStringLiteral("design"))));
        QVERIFY(!matchTask(task(1, QStringLiteral("Code review")), {}));
    }

    void ordersTiesByPreferenceThenName()
    {
        // Equal score, index and exact count: lower-cased name decides, unless one is preferred.
        QCOMPARE(projectNames(projectCandidates(QStringLiteral("glob"), {beta, alpha}, {}, 3, false)),
                 (QStringList{"alpha", "Beta"}));
        QCOMPARE(projectNames(projectCandidates(QStringLiteral("glob"), {beta, alpha}, {beta.id}, 3, false)),
                 (QStringList{"Beta", "alpha"}));
        // Equal names fall to the id text.
        const QuickEntryProject twinA = project(9, QStringLiteral("Twin"));
        const QuickEntryProject twinB = project(10, QStringLiteral("twin"));
        QCOMPARE(projectCandidates(QStringLiteral("twin"), {twinB, twinA}, {}, 3, false).at(0).project.id, twinA.id);
        QVERIFY(preferredOrder(twinA.id, twinA.name, twinB.id, twinB.name, {}));
        QVERIFY(!preferredOrder(twinB.id, twinB.name, twinA.id, twinA.name, {}));
        // A higher score wins over a preference.
        QCOMPARE(projectNames(projectCandidates(QStringLiteral("acme glob"), {beta, acme}, {beta.id}, 3, false)),
                 (QStringList{"Acme Corp", "Beta"}));
        // An earlier first match wins over more exact matches.
        QCOMPARE(projectNames(projectCandidates(QStringLiteral("apo acme"), {acme, apollo}, {}, 3, false)),
                 (QStringList{"Apollo", "Acme Corp"}));
    }

    void listsProjects_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<QUuid>>("preferred");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("expected");

        const QList<QUuid> bab{beta.id, alpha.id, beta.id};
        QTest::newRow("no words: preferred, then by name") << "" << bab << 10 << false
                                                           << QStringList{"Beta", "alpha", "Acme Corp", "Apollo",
                                                                          "Initech", "Q3 planning"};
        QTest::newRow("no words, limited") << "" << bab << 3 << false << QStringList{"Beta", "alpha", "Acme Corp"};
        QTest::newRow("a time part alone matches nothing")
            << "9-10" << QList<QUuid>{} << 3 << false << QStringList{};
        QTest::newRow("blank line lists everything") << "  // " << QList<QUuid>{} << 2 << false
                                                     << QStringList{"Acme Corp", "alpha"};
        QTest::newRow("negative limit counts as 0") << "" << bab << -4 << false << QStringList{};
        QTest::newRow("show all ignores the limit") << "glob" << QList<QUuid>{} << 0 << true
                                                    << QStringList{"Acme Corp", "alpha", "Beta"};
        QTest::newRow("misses are left out") << "apollo 9-10 // launch" << QList<QUuid>{} << 3 << false
                                             << QStringList{"Apollo"};
        QTest::newRow("notes words take part") << "x // initech" << QList<QUuid>{} << 3 << false
                                               << QStringList{"Initech"};
    }
    void listsProjects()
    {
        QFETCH(QString, query);
        QFETCH(QList<QUuid>, preferred);
        QFETCH(int, limit);
        QFETCH(bool, showAll);
        QFETCH(QStringList, expected);
        QCOMPARE(projectNames(projectCandidates(query, catalogue, preferred, limit, showAll)), expected);
    }

    void listsTasks_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<QUuid>>("preferred");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("time and notes leave no words") << "9-10 // notes" << QList<QUuid>{fixedId(14)}
                                                       << QStringList{"Standup", "Code review", "Design"};
        QTest::newRow("notes words do not match tasks") << "rev 9-10 // design" << QList<QUuid>{}
                                                        << QStringList{"Code review", "Review"};
        QTest::newRow("preference breaks a tie") << "review" << QList<QUuid>{fixedId(13)}
                                                 << QStringList{"Review", "Code review"};
        QTest::newRow("more words score higher") << "code review" << QList<QUuid>{fixedId(13)}
                                                 << QStringList{"Code review", "Review"};
        QTest::newRow("trailing number is a time, not a word") << "stand 13" << QList<QUuid>{} << QStringList{"Standup"};
    }
    void listsTasks()
    {
        QFETCH(QString, query);
        QFETCH(QList<QUuid>, preferred);
        QFETCH(QStringList, expected);
        const QDateTime now(QDate(2024, 3, 4), QTime(9, 17), Qt::UTC);
        QCOMPARE(taskNames(taskCandidates(query, acme, preferred, 3, false, now)), expected);
        QCOMPARE(taskNames(taskCandidates(query, acme, preferred, 3, true, now)).mid(0, expected.size()), expected);
    }

    void picksTheBestTask()
    {
        const auto tokens = [](const char *text) { return tokenize(QString::fromUtf8(text)); };
        // "Code review" and "Review" tie on every count; the smaller lower-cased name wins.
        QCOMPARE(bestTaskMatch(tokens("review"), acme)->name, QStringLiteral("Code review"));
        QCOMPARE(bestTaskMatch(tokens("des"), acme)->name, QStringLiteral("Design"));
        QCOMPARE(bestTaskMatch(tokens("acme standup"), acme)->name, QStringLiteral("Standup"));
        QVERIFY(!bestTaskMatch(tokens("launch"), acme));
        QVERIFY(!bestTaskMatch({}, acme));
        QVERIFY(!bestTaskMatch(tokens("review"), initech));
    }

    void preferredRanksKeepFirstOccurrence()
    {
        const PreferredRanks ranks = preferredRanks({fixedId(2), fixedId(1), fixedId(2)});
        QCOMPARE(ranks.value(fixedId(2)), 0);
        QCOMPARE(ranks.value(fixedId(1)), 1);
        QVERIFY(!ranks.contains(fixedId(3)));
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
        QTest::addColumn<QVariant>("notes");
        QTest::addColumn<bool>("recognized");

        QTest::newRow("project, task, range, notes") << "acme design 9-10 // standup notes" << "Acme Corp" << "Design"
                                                     << "09:00:00" << "10:00:00" << QVariant("standup notes") << true;
        QTest::newRow("code and task prefix with duration") << "ac rev 9:30+45" << "Acme Corp" << "Code review"
                                                             << "09:30:00" << "10:15:00" << QVariant() << true;
        QTest::newRow("apollo 13 is a start time") << "apollo 13" << "Apollo" << "" << "13:00:00" << "" << QVariant()
                                                   << true;
        QTest::newRow("phone number is a range") << "apollo launch call 555-1234" << "Apollo" << "Launch"
                                                 << "05:55:00" << "12:34:00" << QVariant() << true;
        QTest::newRow("unreadable end") << "apollo launch 9-99" << "Apollo" << "Launch" << "09:00:00" << ""
                                        << QVariant() << false;
        QTest::newRow("no time starts now") << "apollo design rev" << "Apollo" << "Design review" << "" << ""
                                            << QVariant() << true;
        QTest::newRow("client word only") << "nasa 9pm" << "Apollo" << "" << "21:00:00" << "" << QVariant() << true;
        QTest::newRow("the time part's words take part in project matching")
            << "nasa 9 p.m." << "Q3 planning" << "" << "21:00:00" << "" << QVariant() << true;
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
        for (const QByteArray &zone : {QByteArray("Europe/Berlin"), QByteArray("America/New_York")}) {
            TimeZoneGuard guard(zone);
            const QDateTime now = localInstant(monday, QStringLiteral("10:17:42"));
            const auto projects = projectCandidates(line, catalogue, {}, 3, false);
            QVERIFY(!projects.isEmpty());
            QCOMPARE(projects.at(0).project.name, project);
            const Input input = parse(line, now, QString());
            const auto best = bestTaskMatch(input.tokens, projects.at(0).project);
            QCOMPARE(best ? best->name : QString(), task);
            QCOMPARE(localTimeText(input.result.start, monday), start);
            QCOMPARE(localTimeText(input.result.end, monday), end);
            QCOMPARE(input.result.notes ? QVariant(*input.result.notes) : QVariant(), notes);
            QCOMPARE(input.result.timeRecognized, recognized);
        }
    }
};

TICKWELL_TEST(QuickEntryMatchingTest)
#include "QuickEntryMatchingTest.moc"
