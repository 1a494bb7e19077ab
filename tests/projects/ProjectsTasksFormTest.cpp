/*
 * Drives ProjectsTasksForm in two ways. The sort orders other than the recent one, the untitled
 * match and the dot colour go through its static functions on rows made by hand. The other tests
 * fill a CatalogueScene, whose store, model, preferences and access sit behind the form, and then
 * ask the form what it shows. Where a test needs projects from the start, it commits them before
 * building the form. Expected texts come from localizedText, so they are compared by key and
 * arguments rather than by fixed wording.
 */
#include "CatalogueScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/AppDefaults.h"
#include "projects/ProjectsTasksForm.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Row = ProjectsTasksForm::Row;

// A code left out stays std::nullopt, distinct from an empty string, because the code order is
// tested with both. Ids are random, so no expectation may rest on their order.
Row row(const QString &name, const QString &client = {}, const std::optional<QString> &code = std::nullopt)
{
    Row made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.clientName = client;
    made.code = code;
    return made;
}

// Keeps the order of the rows, so one comparison checks both which rows are there and how they are
// sorted.
QStringList names(const QList<Row> &rows)
{
    QStringList list;
    for (const Row &each : rows)
        list << each.name;
    return list;
}

} // namespace

// The projects tab's logic: the four orders, the search, the selection, the count and adding.
class ProjectsTasksFormTest : public QObject
{
    Q_OBJECT

private slots:
    void sortOrders_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<ProjectSort>("sort");
        QTest::addColumn<QStringList>("expected");
        // The names first differ at "1" against "9", so "Project 10" comes first. Comparing the
        // numbers by value would turn this round.
        QTest::newRow("name: digits as characters")
            << QList<Row>{row(QStringLiteral("Project 9")), row(QStringLiteral("Project 10"))} << ProjectSort::name
            << QStringList{QStringLiteral("Project 10"), QStringLiteral("Project 9")};
        // Beta and Gamma have the same client once case is ignored, so their names decide. A
        // comparison by code point would put "Acme" before "acme", and so Gamma first. Alpha has
        // the first name but no client, and comes last.
        QTest::newRow("client: without one last, case ignored, then by name")
            << QList<Row>{row(QStringLiteral("Alpha")), row(QStringLiteral("Gamma"), QStringLiteral("Acme")),
                          row(QStringLiteral("Beta"), QStringLiteral("acme"))}
            << ProjectSort::client << QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")};
        // QString() fills B's optional with an empty string, while A's stays unset; both come
        // after the real codes. D's single blank is not treated as empty and sorts ahead of "Z-1".
        QTest::newRow("code: missing and empty last, a blank counts")
            << QList<Row>{row(QStringLiteral("A")), row(QStringLiteral("B"), {}, QString()),
                          row(QStringLiteral("C"), {}, QStringLiteral("Z-1")),
                          row(QStringLiteral("D"), {}, QStringLiteral(" "))}
            << ProjectSort::code
            << QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
    }

    void sortOrders()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(ProjectSort, sort);
        QFETCH(QStringList, expected);
        LocaleGuard locale;
        QCOMPARE(names(ProjectsTasksForm::sorted(rows, sort)), expected);
    }

    // Five projects have one entry apiece and two have none. The day decides first, newest on top,
    // then the later start, then an entry without a start. Unused projects close the list by name
    // with case ignored, so "unused a" precedes "Unused B".
    void recentOrderComesFromTheNewestEntries()
    {
        CatalogueScene s;
        const auto yesterday = s.project(QStringLiteral("Yesterday"));
        const auto earlierLate = s.project(QStringLiteral("Earlier day, late start"));
        const auto sameDayLater = s.project(QStringLiteral("Same day, later start"));
        const auto sameDayEarlier = s.project(QStringLiteral("Same day, earlier start"));
        const auto noStart = s.project(QStringLiteral("Same day, no start"));
        s.project(QStringLiteral("Unused B"));
        s.project(QStringLiteral("unused a"));
        s.f.entry(CatalogueScene::at(11, 9), 600, yesterday);
        // This start has a later clock time than the one above but lies a day earlier, so it shows
        // that the day outranks the time.
        s.f.entry(CatalogueScene::at(10, 22), 600, earlierLate);
        s.f.entry(CatalogueScene::at(9, 15), 600, sameDayLater);
        s.f.entry(CatalogueScene::at(9, 8), 600, sameDayEarlier);
        // Holds a day and a length but no start time. Its day must stay the same as that of the
        // two entries above, or the tie it is meant to settle disappears.
        auto durationOnly = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-09"), 600);
        durationOnly->setProject(noStart);
        s.f.context().insert(durationOnly);
        s.commit();
        // The order is set in the preferences rather than through setSort, so the form has to pick
        // up the stored choice.
        s.f.prefs.setProjectSort(ProjectSort::recent);
        ProjectsTasksForm form(s.f.model, s.access);
        QCOMPARE(names(form.visibleRows()),
                 (QStringList{QStringLiteral("Yesterday"), QStringLiteral("Earlier day, late start"),
                              QStringLiteral("Same day, later start"), QStringLiteral("Same day, earlier start"),
                              QStringLiteral("Same day, no start"), QStringLiteral("unused a"),
                              QStringLiteral("Unused B")}));
    }

    void sortIsKeptAndAnUnknownValueReadsAsName()
    {
        CatalogueScene s;
        {
            // This form is gone before the next one is built, so the order must come from
            // something that outlives it.
            ProjectsTasksForm form(s.f.model, s.access);
            form.setSort(ProjectSort::code);
        }
        ProjectsTasksForm again(s.f.model, s.access);
        QCOMPARE(again.sort(), ProjectSort::code);
        // Written straight to the defaults because setSort takes a ProjectSort and cannot store
        // such a value. The form already exists, so sort() has to look at the stored value again
        // when called.
        appDefaults().setValue(QStringLiteral("projectSort"), QStringLiteral("bogus"));
        QCOMPARE(again.sort(), ProjectSort::name);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("trimmed and lower-cased, by client")
            << QStringLiteral("  ACME  ") << QStringList{QStringLiteral("Website")};
        QTest::newRow("tab trimmed, by code") << QStringLiteral("\tw-7") << QStringList{QStringLiteral("Café")};
        // "Website" has a plain e, so it would show up too if accents were folded.
        QTest::newRow("an accent is not folded") << QStringLiteral("é") << QStringList{QStringLiteral("Café")};
        QTest::newRow("plain e misses the accent") << QStringLiteral("caf e") << QStringList{};
        // The query ends in e plus a combining accent, two characters where the name has one. Both
        // must be brought to the same form before they are compared.
        QTest::newRow("decomposed matches composed")
            << QStringLiteral("cafe\u0301") << QStringList{QStringLiteral("Café")};
        // Three blanks trim to an empty query, which filters nothing. The project without a name
        // sorts first.
        QTest::newRow("empty shows all")
            << QStringLiteral("   ") << QStringList{QString(), QStringLiteral("Café"), QStringLiteral("Website")};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        CatalogueScene s;
        const auto acme = s.client(QStringLiteral("Acme"));
        s.project(QStringLiteral("Website"), acme);
        s.project(QStringLiteral("Café"), nullptr, QStringLiteral("W-7"));
        // Has no name, client or code, so the queries with text pass it by, yet it is part of the
        // 3 that countText reports.
        s.project(QString());
        s.commit();
        ProjectsTasksForm form(s.f.model, s.access);
        form.setSearchText(text);
        QCOMPARE(names(form.visibleRows()), expected);
        // The count counts every project.
        QCOMPARE(*form.countText(), localizedText(QStringLiteral("projects.count.many"), {QStringLiteral("3")}));
    }

    void anUntitledProjectNeverMatchesByName()
    {
        // The label shown for a project without a name is not its name, so typing that label must
        // not find it. The row has no client or code that could match instead.
        LocaleGuard locale;
        QVERIFY(!ProjectsTasksForm::matchesSearch(row(QString()), ProjectsTasksForm::searchQuery(
                                                                        localizedText(QStringLiteral("common.untitled")))));
    }

    void searchingReadsNothingFromTheStore()
    {
        CatalogueScene s;
        for (int index = 0; index < 20; ++index)
            s.project(QStringLiteral("Project %1").arg(index));
        s.commit();
        ProjectsTasksForm form(s.f.model, s.access);
        // Taken after the form is built, so its own loading is left out and the check below covers
        // just the search and visibleRows().
        const auto before = s.f.context().fetchesMade();
        form.setSearchText(QStringLiteral("1"));
        // Names run from 0 to 19: "Project 1" and "Project 10" to "Project 19" contain a 1, which
        // makes 1 + 10 = 11.
        QCOMPARE(form.visibleRows().size(), 11);
        QCOMPARE(s.f.context().fetchesMade(), before);
    }

    void selection()
    {
        CatalogueScene s;
        // Made first on purpose: the form must start on Project 9, so neither creation order nor
        // the character-wise name order can pass here.
        const auto ten = s.project(QStringLiteral("Project 10"));
        const auto nine = s.project(QStringLiteral("Project 9"));
        s.commit();
        ProjectsTasksForm form(s.f.model, s.access);
        // The fetch order compares numbers by value.
        QCOMPARE(form.selectedId(), nine->id());
        // The search hides the selected project, but ensureSelection() keeps it because it still
        // exists. Just a deletion moves the selection on, and with no project left it becomes
        // std::nullopt.
        form.setSearchText(QStringLiteral("10"));
        form.ensureSelection();
        QCOMPARE(form.selectedId(), nine->id());
        QVERIFY(s.f.model.deleteProject(nine));
        form.ensureSelection();
        QCOMPARE(form.selectedId(), ten->id());
        QVERIFY(s.f.model.deleteProject(ten));
        form.ensureSelection();
        QCOMPARE(form.selectedId(), std::nullopt);
    }

    void countText_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("expected");
        // Zero shares the plural text with its number filled in; one has a text of its own without
        // an argument.
        QTest::newRow("none") << 0 << localizedText(QStringLiteral("projects.count.many"), {QStringLiteral("0")});
        QTest::newRow("one") << 1 << localizedText(QStringLiteral("projects.count.one"));
    }

    void countText()
    {
        QFETCH(int, projects);
        QFETCH(QString, expected);
        CatalogueScene s;
        for (int index = 0; index < projects; ++index)
            s.project(QStringLiteral("P%1").arg(index));
        s.commit();
        ProjectsTasksForm form(s.f.model, s.access);
        QCOMPARE(*form.countText(), expected);
    }

    void anUnreadableListShowsAnErrorAndNoCount()
    {
        CatalogueScene s;
        s.project(QStringLiteral("Website"));
        s.commit();
        // Broken before the form is built, so its first read fails. The count must then be missing
        // rather than 0, which would pass a failed read off as an empty list.
        s.breakTable(QStringLiteral("StoredProject"));
        ProjectsTasksForm form(s.f.model, s.access);
        QVERIFY(!form.loadError().isEmpty());
        QVERIFY(form.visibleRows().isEmpty());
        QCOMPARE(form.countText(), std::nullopt);
    }

    void addTrimsSelectsAndCloses()
    {
        CatalogueScene s;
        ProjectsTasksForm form(s.f.model, s.access);
        form.openAdd();
        form.setNewProjectText(QStringLiteral("   "));
        QVERIFY(!form.canAddProject());
        // addProject() refuses a blank name by itself, not just through canAddProject(), and
        // leaves the popover open.
        QVERIFY(!form.addProject());
        QVERIFY(form.isAddOpen());
        form.setNewProjectText(QStringLiteral("  Website\t"));
        QVERIFY(form.addProject());
        QVERIFY(!form.isAddOpen());
        QCOMPARE(names(form.allRows()), QStringList{QStringLiteral("Website")});
        QCOMPARE(form.selectedId(), form.allRows().front().id);
    }

    void aFailingAddKeepsThePopoverAndItsText()
    {
        CatalogueScene s;
        ProjectsTasksForm form(s.f.model, s.access);
        form.openAdd();
        form.setNewProjectText(QStringLiteral("Website"));
        // The name is valid and the failure comes at persisting, so the test reaches the point
        // where the project could already be listed. It must be absent from allRows() afterwards,
        // and the typed text kept for another try.
        s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        QVERIFY(!form.addProject());
        QVERIFY(form.isAddOpen());
        QCOMPARE(form.newProjectText(), QStringLiteral("Website"));
        QVERIFY(!form.addError().isEmpty());
        QVERIFY(form.allRows().isEmpty());
    }

    void readOnlyProjectsCloseTheAddAtOnce()
    {
        CatalogueScene s;
        ProjectsTasksForm form(s.f.model, s.access);
        form.openAdd();
        // Starts listening after openAdd(), so signals from opening do not count. The test then
        // calls nothing on the form: it has to notice the access change itself.
        QSignalSpy changed(&form, &ProjectsTasksForm::changed);
        s.setAccess(ProfileFeature::projects, FeatureAccess::unavailable);
        QVERIFY(!changed.isEmpty());
        QVERIFY(!form.canEditProjects());
        QVERIFY(!form.isAddOpen());
    }

    void dotColour()
    {
        Row own = row(QStringLiteral("A"));
        own.colorHex = QStringLiteral("E5484D");
        // The stored colour is six hex digits without a "#", read in pairs: E5 red, 48 green, 4D
        // blue.
        QCOMPARE(ProjectsTasksForm::dotColor(own, Qt::gray), QColor(0xE5, 0x48, 0x4D));
        own.isActive = false;
        // An inactive project keeps its colour at 0.4 opacity. QCOMPARE compares floats with a
        // tolerance, which absorbs the rounding in QColor's stored alpha.
        QCOMPARE(ProjectsTasksForm::dotColor(own, Qt::gray).alphaF(), 0.4f);
        Row none = row(QStringLiteral("B"));
        // An empty colour falls back to the one passed in, at full opacity as the row is active.
        none.colorHex = QString();
        QCOMPARE(ProjectsTasksForm::dotColor(none, Qt::gray), QColor(Qt::gray));
    }
};

TICKWELL_TEST(ProjectsTasksFormTest)
#include "ProjectsTasksFormTest.moc"
