/*
 * Checks the ordering and keyboard rules of the picker: projects and tasks sorted by name, arrow
 * keys turned into steps, and a step applied to the highlighted row. Qt Test runs a slot once per
 * row of its _data table. Sorting is tested on records built through a StoreFixture, while
 * highlight moves need only a list of ids.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "editor/ProjectTaskPickerOrdering.h"

#include <QTest>

using namespace ProjectTaskPickerOrdering;

namespace {

// Pads n with zeros to twelve digits, so 1 gives an id ending in 000000000001 and the same n gives
// an equal id each time.
QUuid fixedId(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

} // namespace

class ProjectTaskPickerOrderingTest : public QObject
{
    Q_OBJECT

private slots:
    void sortsByPlainName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Capitals come first because B (0x42) and Z (0x5A) lie below a (0x61).
        QTest::newRow("upper-case initials first")
            << QStringList{"alpha", "Zeta", "Beta"} << QStringList{"Beta", "Zeta", "alpha"};
        QTest::newRow("digits before letters") << QStringList{"b", "2nd", "A"} << QStringList{"2nd", "A", "b"};
        // U+1F600 is stored in UTF-16 as a pair starting with 0xD83D, which is below 0xFF5E.
        // Comparing units would put the emoji first; comparing code points puts it last.
        QTest::newRow("code points, not UTF-16 units")
            << QStringList{QStringLiteral("\U0001F600 x"), QStringLiteral("\uFF5E y")}
            << QStringList{QStringLiteral("\uFF5E y"), QStringLiteral("\U0001F600 x")};
        QTest::newRow("accented after plain") << QStringList{QStringLiteral("\u00E9t\u00E9"), "zoo", "ete"}
                                              << QStringList{"ete", "zoo", QStringLiteral("\u00E9t\u00E9")};
        QTest::newRow("prefix first") << QStringList{"Design review", "Design"}
                                      << QStringList{"Design", "Design review"};
    }
    void sortsByPlainName()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        StoreFixture catalogue;
        std::vector<std::shared_ptr<StoredProject>> projects;
        for (const QString &name : names)
            projects.push_back(catalogue.add(name));
        QStringList sorted;
        for (const auto &project : sortedProjects(projects))
            sorted.append(project->name());
        QCOMPARE(sorted, expected);
    }

    void equalNamesKeepTheirOrder()
    {
        // Canonically equal names are equal; the sort keeps the order it was given.
        StoreFixture catalogue;
        catalogue.add(QStringLiteral("Project"), std::nullopt, std::nullopt,
                      {QStringLiteral("Review"), QStringLiteral("caf\u00E9"), QStringLiteral("Review"),
                       QStringLiteral("cafe\u0301")});
        const auto given = catalogue.projects.value(QStringLiteral("Project"))->tasks();
        // Reversed, so the input order differs from the order tasks() gave and a sort that fell
        // back on that order would fail.
        const std::vector<std::shared_ptr<StoredTask>> input(given.rbegin(), given.rend());
        std::vector<std::shared_ptr<StoredTask>> expected;
        // R sorts before c, so both Reviews lead, then both spellings of café, each pair in input
        // order. The pointers are compared, so swapping two equal names fails the test.
        for (const auto &task : input) {
            if (task->name() == QStringLiteral("Review"))
                expected.push_back(task);
        }
        for (const auto &task : input) {
            if (task->name() != QStringLiteral("Review"))
                expected.push_back(task);
        }
        QCOMPARE(expected.size(), size_t(4));
        QCOMPARE(sortedTasks(input), expected);
    }

    void arrowKeysStep()
    {
        QCOMPARE(highlightStep(Qt::Key_Up), std::optional<int>(-1));
        QCOMPARE(highlightStep(Qt::Key_Down), std::optional<int>(1));
        QVERIFY(!highlightStep(Qt::Key_Left));
        QVERIFY(!highlightStep(Qt::Key_Return));
    }

    void movesTheHighlight_data()
    {
        QTest::addColumn<int>("highlighted"); // 0 for none
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("down from the first") << 1 << 1 << 2;
        QTest::newRow("up from the second") << 2 << -1 << 1;
        QTest::newRow("no wrap at the top") << 1 << -1 << 1;
        QTest::newRow("no wrap at the bottom") << 3 << 1 << 3;
        QTest::newRow("nothing highlighted, down") << 0 << 1 << 1;
        // Without a highlight, up lands on the first row too, not on the last.
        QTest::newRow("nothing highlighted, up") << 0 << -1 << 1;
        // Id 9 is not among the three rows, so it counts as no highlight.
        QTest::newRow("hidden row highlighted") << 9 << 1 << 1;
    }
    void movesTheHighlight()
    {
        QFETCH(int, highlighted);
        QFETCH(int, step);
        QFETCH(int, expected);
        const QList<QUuid> rows{fixedId(1), fixedId(2), fixedId(3)};
        const std::optional<QUuid> current = highlighted ? std::optional<QUuid>(fixedId(highlighted)) : std::nullopt;
        QCOMPARE(movedHighlight(rows, current, step), std::optional<QUuid>(fixedId(expected)));
        // With no rows there is nothing to highlight, whatever the current id or step.
        QVERIFY(!movedHighlight({}, current, step));
    }
};

TICKWELL_TEST(ProjectTaskPickerOrderingTest)
#include "ProjectTaskPickerOrderingTest.moc"
