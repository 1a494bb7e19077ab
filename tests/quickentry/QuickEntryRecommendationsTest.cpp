/*
 * Checks the suggestions shown before anything is typed, on two levels. The merge of favourites,
 * recent use and newest items is tested alone on lists of letters, and then the project and task
 * recommendations are tested on a real scene. Both levels turn their results into strings such as
 * "B favorite" through described(), which takes the lookup from id to name as a function. The
 * scene tests share the member s, which is rebuilt around each test, and commit their data before
 * they ask for recommendations.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "quickentry/QuickEntryRecommendations.h"

#include <QTest>

using namespace QuickEntryRecommendations;

namespace {

// Letters stand for ids in the merge table.
QUuid idOf(QChar letter)
{
    // A version 5 UUID is computed from its input, so the same letter gives the same id in each
    // list. The duplicate rows of the merge table depend on that.
    return QUuid::createUuidV5(QUuid(), QString(letter));
}

// The order of the letters is the rank order, and a repeated letter yields a repeated id.
QList<QUuid> idsOf(const QString &letters)
{
    QList<QUuid> result;
    for (const QChar letter : letters)
        result.append(idOf(letter));
    return result;
}

QString reasonName(Reason reason)
{
    switch (reason) {
    case Reason::favorite:
        return QStringLiteral("favorite");
    case Reason::lastUsed:
        return QStringLiteral("lastUsed");
    case Reason::recentlyUsed:
        return QStringLiteral("recentlyUsed");
    case Reason::recentlyCreated:
        return QStringLiteral("recentlyCreated");
    }
    // Reached only by a value outside the four enumerators. Without a default case, the compiler
    // can warn when a new reason is not handled above.
    return {};
}

// "B favorite, C lastUsed" for the merge table; names for the store scenes.
QStringList described(const QList<Ranked> &ranked, const std::function<QString(const QUuid &)> &nameOf)
{
    QStringList result;
    for (const Ranked &entry : ranked)
        result.append(nameOf(entry.id) + u' ' + reasonName(entry.reason));
    return result;
}

QString letterOf(const QUuid &id)
{
    // The id cannot be turned back into its letter, so each candidate is hashed and compared. A
    // table row that uses a letter beyond H would show up as "?".
    for (const QChar letter : QStringLiteral("ABCDEFGH")) {
        if (idOf(letter) == id)
            return QString(letter);
    }
    return QStringLiteral("?");
}

} // namespace

// Which projects and tasks quick entry proposes before anything is typed, and why.
class QuickEntryRecommendationsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QuickEntryScene> s;

    // Looks through the cached projects and their tasks, so one function serves both kinds of
    // recommendation. An id that is not in the caches becomes "?" and fails the comparison
    // visibly.
    QString nameOf(const QUuid &id) const
    {
        for (const auto &project : s->f.model.caches().projects()) {
            if (project->id() == id)
                return project->name();
            for (const auto &task : project->tasks()) {
                if (task->id() == id)
                    return task->name();
            }
        }
        return QStringLiteral("?");
    }
    QStringList projects()
    {
        return described(recommendedProjects(s->f.model), [this](auto &id) { return nameOf(id); });
    }

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so no favourites
    // or entries leak from one case into the next.
    void init() { s = std::make_unique<QuickEntryScene>(); }
    void cleanup() { s.reset(); }

    void mergeInterleavesAndFills_data()
    {
        QTest::addColumn<QString>("favorites");
        QTest::addColumn<QString>("recents");
        QTest::addColumn<QString>("created");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("merged");

        // The first pass takes favourite B and then recent C, the second takes favourite A. That
        // reaches the limit of 3, so D is left out.
        QTest::newRow("one favourite, one recent per pass")
            << "BA"
            << "CAD"
            << "" << 3 << QStringList{"B favorite", "C lastUsed", "A favorite"};
        QTest::newRow("recents, then the newest created")
            << ""
            << "AB"
            << "CA" << 3 << QStringList{"A lastUsed", "B recentlyUsed", "C recentlyCreated"};
        // A is taken as a favourite and skipped among the recents. B does not move up to lastUsed,
        // because that reason belongs to the first recent id even when it is skipped.
        QTest::newRow("a favourite that is also the last used")
            << "A"
            << "AB"
            << "DAB" << 3 << QStringList{"A favorite", "B recentlyUsed", "D recentlyCreated"};
        QTest::newRow("repeats count once") << "AA"
                                            << "A"
                                            << "AB" << 3 << QStringList{"A favorite", "B recentlyCreated"};
        // Created ids keep the order they are given in, C, B, A, and the limit cuts off D.
        QTest::newRow("only created") << ""
                                      << ""
                                      << "CBAD" << 3
                                      << QStringList{"C recentlyCreated", "B recentlyCreated", "A recentlyCreated"};
        QTest::newRow("fewer than the limit") << ""
                                              << ""
                                              << "A" << 3 << QStringList{"A recentlyCreated"};
        QTest::newRow("limit 0") << "A"
                                 << "B"
                                 << "C" << 0 << QStringList();
        // A negative limit has to behave like 0 and give an empty list.
        QTest::newRow("negative limit") << "A"
                                        << "B"
                                        << "C" << -1 << QStringList();
    }

    void mergeInterleavesAndFills()
    {
        QFETCH(QString, favorites);
        QFETCH(QString, recents);
        QFETCH(QString, created);
        QFETCH(int, limit);
        QFETCH(QStringList, merged);
        QCOMPARE(described(merge(idsOf(favorites), idsOf(recents), idsOf(created), limit), letterOf), merged);
    }

    void newStoreProposesTheNewestProjectsWithEqualInstantsByName()
    {
        // With no favourites and no entries, only the creation time can rank the projects. Alpha
        // and beta share an instant, so the name decides between them although beta was added
        // first. Old is the fourth and falls off the end.
        s->project(QStringLiteral("Old"))->setCreatedAt(berlin(1, 9));
        s->project(QStringLiteral("beta"))->setCreatedAt(berlin(5, 9));
        s->project(QStringLiteral("Alpha"))->setCreatedAt(berlin(5, 9));
        s->project(QStringLiteral("Newest"))->setCreatedAt(berlin(8, 9));
        s->commit();
        QCOMPARE(projects(), (QStringList{"Newest recentlyCreated", "Alpha recentlyCreated", "beta recentlyCreated"}));
    }

    void favouritesAndRecentUseComeFirst()
    {
        const auto a = s->project(QStringLiteral("A"));
        const auto b = s->project(QStringLiteral("B"));
        const auto c = s->project(QStringLiteral("C"));
        const auto d = s->project(QStringLiteral("D"));
        const auto aTask = s->task(QStringLiteral("a1"), a);
        const auto aOther = s->task(QStringLiteral("a2"), a);
        // The favourites date from days 1, 2 and 3, the one in B being the newest. C was used on
        // day 9 and D on day 8, so D is the next recent project but finds no room among the three.
        s->favorite(aTask, berlin(1, 9));
        s->favorite(aOther, berlin(2, 9));
        s->favorite(s->task(QStringLiteral("b1"), b), berlin(3, 9));
        s->entry(c, nullptr, berlin(9, 9));
        s->entry(d, nullptr, berlin(8, 9));
        s->commit();
        // Both favourites of A name A once; B's favourite is the newer one.
        QCOMPARE(projects(), (QStringList{"B favorite", "C lastUsed", "A favorite"}));
    }

    void favouriteWithoutATaskIsIgnored()
    {
        const auto a = s->project(QStringLiteral("A"));
        a->setCreatedAt(berlin(1, 9));
        s->project(QStringLiteral("B"))->setCreatedAt(berlin(2, 9));
        // A favourite without a task leads to no project. Both projects must therefore appear by
        // creation time alone, the newer B first.
        s->favorite(nullptr, berlin(3, 9));
        s->commit();
        QCOMPARE(projects(), (QStringList{"B recentlyCreated", "A recentlyCreated"}));
    }

    void taskRecommendationsStayInTheProject()
    {
        const auto a = s->project(QStringLiteral("A"));
        const auto b = s->project(QStringLiteral("B"));
        const auto design = s->task(QStringLiteral("Design"), a);
        const auto build = s->task(QStringLiteral("Build"), a);
        const auto test = s->task(QStringLiteral("Test"), a);
        design->setCreatedAt(berlin(1, 9));
        build->setCreatedAt(berlin(2, 9));
        test->setCreatedAt(berlin(3, 9));
        // This favourite is newer than the one on Design. It would come first if favourites were
        // not limited to the project asked for.
        s->favorite(s->task(QStringLiteral("Elsewhere"), b), berlin(4, 9));
        s->favorite(design, berlin(1, 9));
        // The entry makes Build the last used task, so only Test is left to be filled in by
        // creation time.
        s->entry(a, build, berlin(9, 9));
        s->commit();
        const auto tasks = a->tasks();
        QCOMPARE(described(recommendedTasks(s->f.model, *a, tasks), [this](auto &id) { return nameOf(id); }),
                 (QStringList{"Design favorite", "Build lastUsed", "Test recentlyCreated"}));

        // A project without tasks gets no proposals, even though the scene by now holds favourites
        // and an entry.
        const auto empty = s->project(QStringLiteral("Empty"));
        s->commit();
        QVERIFY(recommendedTasks(s->f.model, *empty, {}).isEmpty());
    }
};

TICKWELL_TEST(QuickEntryRecommendationsTest)
#include "QuickEntryRecommendationsTest.moc"
