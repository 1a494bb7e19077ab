/*
 * Drives the quick-entry panel model on a small store and checks what its display derives from the
 * typed text: the block chosen, and each row's title, detail, number, key and highlight. Every
 * test builds its own scene, fills the store, opens the panel, then acts through calls such as
 * setText(), lockProject() or submit(). Suggestions are asked for again after a change, because a
 * copy taken earlier keeps the old rows. Actions that leave the panel show up as names in the
 * host's call list, so an empty list means the panel neither closed nor opened anything.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "time/TimeTexts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Block = QuickEntrySuggestions::Block;
using Key = QuickEntryRow::Key;

// Expected wording goes through the same lookup as the panel's own, so rewording a translation
// does not break a check. Only the key and the arguments are pinned.
QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

// The reference points into the suggestions passed in, so those must outlive every use of the
// rows. A section index out of range is a caller error, since at() does not tolerate it.
const QList<QuickEntryRow> &rowsOf(const QuickEntrySuggestions &shown, int section = 0)
{
    return shown.sections.at(section).rows;
}

// Row order is kept, so comparing the result with a list checks the order as well as the content.
QStringList titles(const QList<QuickEntryRow> &rows)
{
    QStringList result;
    for (const QuickEntryRow &row : rows)
        result.append(row.title);
    return result;
}

// Acme (code AC, client Globex Corp, a colour; tasks Design, Review, Research) made first, Apollo
// and Atlas later, so the newest two lead the recommendations.
struct ListsScene : QuickEntryScene {
    // These initialisers run in the order of declaration: the client has to exist before Acme
    // refers to it, and Acme before its tasks do.
    std::shared_ptr<StoredClient> globex = client(QStringLiteral("Globex Corp"));
    std::shared_ptr<StoredProject> acme =
        project(QStringLiteral("Acme"), QStringLiteral("AC"), globex, QStringLiteral("FF8800"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredTask> review = task(QStringLiteral("Review"), acme);
    std::shared_ptr<StoredTask> research = task(QStringLiteral("Research"), acme);
    std::shared_ptr<StoredProject> apollo = project(QStringLiteral("Apollo"));
    std::shared_ptr<StoredProject> atlas = project(QStringLiteral("Atlas"));

    ListsScene()
    {
        // The creation times are set apart by hand, because the recommendations rank by them: 3
        // March puts Atlas first, 2 March Apollo second, 1 March Acme last. They are in place
        // before commit() and so before a test opens the panel.
        acme->setCreatedAt(berlin(1, 9));
        apollo->setCreatedAt(berlin(2, 9));
        atlas->setCreatedAt(berlin(3, 9));
        commit();
    }
};

} // namespace

// Which block shows under the field and what each row holds.
class QuickEntrySuggestionsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreShowsTheNoProjectRow()
    {
        QuickEntryScene s;
        const QuickEntrySuggestions shown = s.open().display().suggestions;
        QCOMPARE(shown.block, Block::noProject);
        QCOMPARE(shown.sections.first().header, QString());
        const QuickEntryRow &row = rowsOf(shown).first();
        QCOMPARE(row.symbol, QStringLiteral("magnifyingglass"));
        QCOMPARE(row.title, text("quick_entry.no_project"));
        // The row is a notice and not a choice, so it takes neither the highlight nor an
        // activation.
        QVERIFY(!row.highlighted);
        QVERIFY(!row.activatable);
    }

    void recommendationsCarryAHeaderAndReasonsUntilAWordIsTyped()
    {
        ListsScene s;
        QuickEntryModel &panel = s.open();
        QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, Block::projects);
        QCOMPARE(shown.sections.first().header, text("quick_entry.suggestions"));
        QCOMPARE(shown.sections.first().headerAccessibilityId, QStringLiteral("quickEntry.suggestions"));
        QCOMPARE(titles(rowsOf(shown)), (QStringList{"Atlas", "Apollo", "Acme"}));
        const QuickEntryRow &first = rowsOf(shown).first();
        QCOMPARE(first.reason, QuickEntryRecommendations::Reason::recentlyCreated);
        QCOMPARE(first.reasonLabel, text("quick_entry.recommendation.recently_created"));
        QVERIFY(first.highlighted);
        // The key hint belongs to the highlighted row alone: Tab on a project here, and none on
        // Acme further down.
        QCOMPARE(first.key, Key::tab);
        QCOMPARE(first.number, 1);
        QCOMPARE(first.accessibilityId, QStringLiteral("quickEntry.project.") + uuidUpper(s.atlas->id()));

        const QuickEntryRow &acme = rowsOf(shown).at(2);
        // Code and client are joined by a middle dot. The stored colour is bare hex digits,
        // FF8800, and comes out as a real colour.
        QCOMPARE(acme.detail, QStringLiteral("AC \u00B7 Globex Corp"));
        QVERIFY(acme.detailInline);
        QCOMPARE(acme.projectColor, QColor(QStringLiteral("#FF8800")));
        // Numbers count from 1 while row indexes count from 0, so the row at index 2 carries
        // number 3.
        QCOMPARE(acme.number, 3);
        QCOMPARE(acme.key, Key::none);

        // One letter is enough to turn recommendations into matches. All three names contain an
        // "a", so the order stays and only the header and the reasons go.
        panel.setText(QStringLiteral("a"));
        shown = panel.display().suggestions;
        QCOMPARE(shown.sections.first().header, QString());
        QVERIFY(!rowsOf(shown).first().reason);
        QCOMPARE(titles(rowsOf(shown)), (QStringList{"Atlas", "Apollo", "Acme"}));

        // No project title contains this word. Acme is found through its client's name.
        panel.setText(QStringLiteral("globex"));
        QCOMPARE(titles(rowsOf(panel.display().suggestions)), QStringList{"Acme"});

        // The preference takes effect on the next display() without retyping, and the row then has
        // no colour at all.
        s.f.prefs.setShowProjectColors(false);
        QVERIFY(!rowsOf(panel.display().suggestions).first().projectColor);
    }

    void highlightedTaskRowCarriesTheTimeLineAndTheNote()
    {
        ListsScene s;
        QuickEntryModel &panel = s.open();
        panel.lockProject(s.acme);
        // The line has three parts: task words, a time range, and a note after the slashes. Only
        // "re" filters the tasks, which leaves out Design.
        panel.setText(QStringLiteral("re 9-10 // standup"));
        // The highlight starts on row 0, Research, and one step down reaches Review, even though
        // the scene makes Review first.
        QVERIFY(panel.moveSelection(+1));
        const QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, Block::tasks);
        QCOMPARE(titles(rowsOf(shown)), (QStringList{"Research", "Review"}));
        const QuickEntryRow &other = rowsOf(shown).at(0);
        const QuickEntryRow &highlighted = rowsOf(shown).at(1);
        QVERIFY(!other.highlighted);
        // Only the highlighted row spells out the time and the note, as they describe what Return
        // would save.
        QCOMPARE(other.detail, QString());
        QVERIFY(highlighted.highlighted);
        QCOMPARE(highlighted.key, Key::returnKey);
        QCOMPARE(highlighted.detail, text("quick_entry.time.range", {"09:00", "10:00", text("quick_entry.day_suffix.today", {"10 Mar"})}) + QStringLiteral(" \u00B7 ")
                                         + text("quick_entry.note", {"standup"}));
        QVERIFY(!highlighted.projectColor);
        QCOMPARE(highlighted.accessibilityId, QStringLiteral("quickEntry.task.") + uuidUpper(s.review->id()));

        // The pointer moves the highlight, and it stays on its task while the list changes.
        panel.hoverRow(0);
        QCOMPARE(panel.highlightedTaskID(), s.research->id());
        // The shorter word still fits both tasks, and the highlight has to be found again by task
        // in the new list.
        panel.setText(QStringLiteral("r 9-10 // standup"));
        QCOMPARE(titles(rowsOf(panel.display().suggestions)), (QStringList{"Research", "Review"}));
        QVERIFY(rowsOf(panel.display().suggestions).at(0).highlighted);
    }

    void projectWithoutTasksShowsTheSummary()
    {
        ListsScene s;
        QuickEntryModel &panel = s.open();
        // Apollo has no tasks to list, so the block falls back to a single row that sums up the
        // entry Return would save.
        panel.lockProject(s.apollo);
        panel.setText(QStringLiteral("9-10"));
        const QuickEntryDisplay shown = panel.display();
        QCOMPARE(shown.suggestions.block, Block::entrySummary);
        const QuickEntryRow &row = rowsOf(shown.suggestions).first();
        QCOMPARE(row.symbol, QStringLiteral("timer"));
        QCOMPARE(row.title, QStringLiteral("Apollo"));
        QCOMPARE(row.detail, text("quick_entry.no_task") + QStringLiteral(" \u00B7 ")
                                 + text("quick_entry.time.range", {"09:00", "10:00", text("quick_entry.day_suffix.today", {"10 Mar"})}));
        QVERIFY(row.highlighted);
        QCOMPARE(row.key, Key::returnKey);
        // With nothing to pick between, the summary has no number and no accessibility id, yet it
        // keeps the highlight and the Return key.
        QVERIFY(!row.number);
        QCOMPARE(row.accessibilityId, QString());
        QCOMPARE(shown.pill->name, QStringLiteral("Apollo"));
        QCOMPARE(shown.pill->accessibleLabel, text("quick_entry.locked_project", {"Apollo"}));
        QCOMPARE(shown.placeholder, text("quick_entry.task_prompt"));
        // The second value is the footer's warning flag, false while the typed line is acceptable.
        QCOMPARE(shown.footer, (QuickEntryFooter{text("quick_entry.task_suggestions.footer"), false}));
    }

    void summaryEmphasisesTheTimeLineWhileTheErrorShows()
    {
        ListsScene s;
        s.selectYesterday();
        QuickEntryModel &panel = s.open();
        panel.lockProject(s.apollo);
        // No time was typed and the selected day is yesterday, so the panel asks for a range.
        // submit() still returns true, which therefore does not mean that an entry was saved.
        QVERIFY(panel.submit());
        const QuickEntryRow row = rowsOf(panel.display().suggestions).first();
        const QString line = text("quick_entry.time.range_required", {text("quick_entry.day_suffix", {"9 Mar"})});
        // The emphasis is a start and a length within the detail string. The slice must match the
        // time line exactly and leave out the rest of the detail.
        QCOMPARE(row.detail.mid(row.emphasisStart, row.emphasisLength), line);
    }

    void paletteRowsNumberOnlyTheEnabledOnes()
    {
        ListsScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("/s"));
        const QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, Block::commands);
        const auto &rows = rowsOf(shown);
        // Sync cannot run without a server, but it keeps its place and gives the reason as its
        // detail. It is skipped in the numbering, so the second row gets number 1 and the
        // highlight.
        QCOMPARE(rows.first().accessibilityId, QStringLiteral("quickEntry.command.sync"));
        QVERIFY(!rows.first().enabled);
        QVERIFY(!rows.first().number);
        QVERIFY(!rows.first().highlighted);
        QCOMPARE(rows.first().detail, text("sync.not_connected_to_server"));
        QCOMPARE(rows.at(1).number, 1);
        QVERIFY(rows.at(1).highlighted);
        QCOMPARE(panel.display().footer, (QuickEntryFooter{text("quick_entry.command_suggestions.footer"), false}));

        // hoverRow() takes a row index, while selection() counts enabled rows only. Hovering
        // disabled row 0 changes nothing and leaves selection 0, which is row 1. Hovering row 2
        // gives selection 1.
        panel.hoverRow(0);
        QCOMPARE(panel.selection(), 0);
        panel.hoverRow(2);
        QCOMPARE(panel.selection(), 1);
        QVERIFY(rowsOf(panel.display().suggestions).at(2).highlighted);
        // activateRow() counts rows as hoverRow() does, so index 0 is the disabled sync row: it is
        // refused and the host hears nothing.
        QVERIFY(!panel.activateRow(0));
        QVERIFY(s.host.calls.isEmpty());
    }

    void longProfileListsNumberTheFirstNine()
    {
        ListsScene s;
        QList<StoreProfile> profiles;
        for (int i = 0; i < 11; ++i)
            profiles.append({QUuid::createUuid(), QStringLiteral("Profile %1").arg(i), SyncProviderKind::local,
                             berlin(1, 9), std::nullopt});
        s.f.model.setProfiles(profiles);
        s.f.model.setActiveProfileID(profiles.first().id);
        QuickEntryModel &panel = s.open();
        // The trailing space ends the command word, so the list now offers profiles in place of
        // commands.
        panel.setText(QStringLiteral("/switch "));
        const auto &rows = rowsOf(panel.display().suggestions);
        QCOMPARE(rows.size(), 11);
        // Numbers stop at nine: index 8 shows 9, and index 9, the tenth row, shows none.
        QCOMPARE(rows.at(8).number, 9);
        QVERIFY(!rows.at(9).number);
        // The active profile was added first but is listed last, and it is disabled because
        // switching to it would change nothing.
        QVERIFY(rows.last().current);
        QVERIFY(!rows.last().enabled);
    }

    void unknownCommandShowsTheNoCommandRow()
    {
        ListsScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("/xyz"));
        const QuickEntrySuggestions shown = panel.display().suggestions;
        QCOMPARE(shown.block, Block::noCommand);
        QCOMPARE(rowsOf(shown).first().symbol, QStringLiteral("questionmark.circle"));
        QCOMPARE(rowsOf(shown).first().detail, text("quick_entry.no_command.help"));
        // This help text is not set inline, unlike the code and client in a project row.
        QVERIFY(!rowsOf(shown).first().detailInline);
    }

    void timerLandingListsStopThenProjects()
    {
        ListsScene s;
        // The start at 8:47 and the 1.5 hours expected below put the scene's clock at 10:17.
        s.running(s.acme, s.design, berlin(10, 8, 47));
        s.commit();
        QuickEntryModel &panel = s.open();
        // The selection runs through both sections: it starts on the stop row and one step takes
        // it to the first project.
        QVERIFY(panel.moveSelection(+1));
        const QuickEntryDisplay shown = panel.display();
        QCOMPARE(shown.suggestions.block, Block::timerLanding);
        QCOMPARE(shown.footer, (QuickEntryFooter{text("quick_entry.timer_actions.footer"), false}));
        QCOMPARE(shown.suggestions.sections.size(), 2);
        const QuickEntryRowSection &stops = shown.suggestions.sections.at(0);
        const QuickEntryRowSection &projects = shown.suggestions.sections.at(1);
        QCOMPARE(stops.headerAccessibilityId, QStringLiteral("quickEntry.running"));
        // Only a section with another one before it asks for space above.
        QVERIFY(!stops.spaceAbove);
        QCOMPARE(projects.header, text("quick_entry.switch_timer"));
        QVERIFY(projects.spaceAbove);

        const QuickEntryRow &stop = stops.rows.first();
        QCOMPARE(stop.title, text("quick_entry.stop_task", {"Design"}));
        QCOMPARE(stop.detail, QStringLiteral("Acme \u00B7 ") + formatHours(1.5));
        QCOMPARE(stop.accessibilityId, QStringLiteral("quickEntry.timer.stop"));
        // Numbering runs on across the sections: stop is 1, Acme 2, Atlas 3 and Apollo 4.
        QCOMPARE(stop.number, 1);
        QVERIFY(!stop.highlighted);
        // The running entry's project is the last used.
        QCOMPARE(titles(projects.rows), (QStringList{"Acme", "Atlas", "Apollo"}));
        QCOMPARE(projects.rows.first().reason, QuickEntryRecommendations::Reason::lastUsed);
        QCOMPARE(projects.rows.first().number, 2);
        QVERIFY(projects.rows.first().highlighted);
        QCOMPARE(projects.rows.last().number, 4);
        QCOMPARE(projects.rows.at(1).accessibilityId,
                 QStringLiteral("quickEntry.timer.project.") + uuidUpper(s.atlas->id()));

        // A project row chooses the project for a new entry.
        QVERIFY(panel.activateRow(2));
        // The index given to activateRow() spans both sections too: 0 is the stop, 1 Acme, 2
        // Atlas. Choosing only locks the project, and the panel stays open.
        QCOMPARE(panel.lockedSelection()->projectID, s.atlas->id());
        QVERIFY(s.host.calls.isEmpty());
    }

    void landingGoesWhenTheTimerStopsElsewhere()
    {
        ListsScene s;
        const auto timer = s.running(s.acme, nullptr, berlin(10, 9));
        s.commit();
        QuickEntryModel &panel = s.open();
        QVERIFY(panel.reading().isTimerLanding);
        // The spy is attached after opening, so it records only signals caused by the stop. That
        // stop goes through the app's model and not the panel, and without the signal a view would
        // keep showing a timer that is gone.
        QSignalSpy changed(&panel, &QuickEntryModel::changed);
        QVERIFY(s.f.model.stopEntry(timer));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(panel.display().suggestions.block, Block::projects);
    }

    void readOnlyTimersOfferOnlyTheStop()
    {
        ListsScene s;
        s.running(s.acme, nullptr, berlin(10, 9));
        s.commit();
        // Read-only access to running timers takes away the projects, which would start a new one,
        // and leaves the stop section alone.
        s.f.provider().capabilitiesValue.runningTimers = FeatureAccess::readOnly;
        const QuickEntrySuggestions shown = s.open().display().suggestions;
        QCOMPARE(shown.sections.size(), 1);
        // The entry has no task, and the title is the general one; the landing test, whose entry
        // has a task, names it.
        QCOMPARE(rowsOf(shown).first().title, text("entry.action.stop_timer"));
    }

    void helpClosesThePanelFirst()
    {
        ListsScene s;
        s.open().openHelp();
        // The calls are recorded in order, so comparing the whole list also proves that closing
        // comes first.
        QCOMPARE(s.host.calls, (QStringList{"closePanel", "openHelp"}));
    }

    void windowCommandsToggleAndClose()
    {
        ListsScene s;
        // Settings counts as open, so its command closes it, while stats is not and gets opened.
        // In both cases the window call comes before the panel closes.
        s.host.visibleWindows = {QuickCommandWindow::settings};
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("/settings"));
        QCOMPARE(rowsOf(panel.display().suggestions).first().title,
                 text("quick_command.close_window", {text("window.settings.title")}));
        QVERIFY(panel.submit());
        panel.setText(QStringLiteral("/stats"));
        QVERIFY(panel.submit());
        QCOMPARE(s.host.calls, (QStringList{"closeWindow settings", "closePanel", "openWindow stats", "closePanel"}));
    }

    void switchCommandCompletesTheKeyword()
    {
        ListsScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("/sw"));
        QVERIFY(panel.submit());
        // Return on a half-typed command that needs an argument completes the word and adds the
        // space, ready for a profile name. Nothing is run yet.
        QCOMPARE(panel.text(), QStringLiteral("/switch "));
        QVERIFY(s.host.calls.isEmpty());
    }
};

// A Q_OBJECT class defined in a source file needs its moc output included in that same file, hence
// the line after the registration.
TICKWELL_TEST(QuickEntrySuggestionsTest)
#include "QuickEntrySuggestionsTest.moc"
