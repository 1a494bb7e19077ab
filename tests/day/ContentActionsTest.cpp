/*
 * Checks in two stages where adding, gap logging and restarting an entry lead. The first asks
 * ContentActions for a ContentRoute, a plain value, and compares it with a table over both
 * presentations. The second lets MenuContentModel carry routes out on a test scene and watches the
 * effects: edit requests, the scene's quick entry panel, and the callback for quick entry attached
 * to the day panel. The last tests cover a request for a new entry that waits for the main window,
 * and a restart that starts a timer at once.
 */
#include "DayScene.h"
#include "TestRegistry.h"
#include "day/ContentActions.h"
#include "day/MenuContentModel.h"
#include "model/StoredEntry.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(ContentRoute::Kind)
Q_DECLARE_METATYPE(EditTarget::Kind)

namespace {
// The kinds of the editor targets a content model asked for.
struct EditLog {
    // The connection captures this log's address, so the log must not be copied or moved, and must
    // exist whenever the model can still ask for an editor.
    explicit EditLog(MenuContentModel &content)
    {
        QObject::connect(&content, &MenuContentModel::editRequested,
                         [this](const EditTarget &target) { kinds << target.kind(); });
    }
    QList<EditTarget::Kind> kinds;
    qsizetype size() const { return kinds.size(); }
};

// Only the notes are set, as the tests look at whether a draft arrives and not at what it holds.
TaskRestartDraft draft()
{
    TaskRestartDraft d;
    d.notes = QStringLiteral("again");
    return d;
}
} // namespace

// Which of the editor and quick entry each content action opens.
class ContentActionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is built for the main window and for the day panel. The target column counts only
    // where the kind is the editor; elsewhere T::new_ just fills the column. The preference
    // reaches only start, toggle and gap, so in the restart rows it changes nothing.
    void routing_data()
    {
        QTest::addColumn<bool>("prefersQuickEntry");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("action");
        QTest::addColumn<ContentRoute::Kind>("kind");
        QTest::addColumn<EditTarget::Kind>("target");
        QTest::addColumn<bool>("withDraft");

        using K = ContentRoute::Kind;
        using T = EditTarget::Kind;
        for (const bool panel : {false, true}) {
            const QByteArray where = panel ? "panel " : "main ";
            // The same wish for quick entry ends in a different place: attached to the day panel,
            // or in the panel of its own from the main window.
            const K quick = panel ? K::attachedQuickEntry : K::quickEntryPanel;
            QTest::newRow(where + "start, editor") << false << panel << "start" << K::editor << T::new_ << false;
            QTest::newRow(where + "toggle, editor") << false << panel << "toggle" << K::editor << T::new_ << false;
            QTest::newRow(where + "gap, editor") << false << panel << "gap" << K::editor << T::prefilled << false;
            QTest::newRow(where + "restart timer panel, editor")
                << false << panel << "timerPanel" << K::editor << T::restarting << true;
            // The restart result has already settled on quick entry, so it opens although the
            // preference is off.
            QTest::newRow(where + "restart quick entry, preference off")
                << false << panel << "quickRestart" << quick << T::new_ << true;
            QTest::newRow(where + "start, quick") << true << panel << "start" << quick << T::new_ << false;
            // Only the main window's toggle has a route kind of its own; from the day panel,
            // toggle and start both give the attached quick entry.
            QTest::newRow(where + "toggle, quick")
                << true << panel << "toggle" << (panel ? K::attachedQuickEntry : K::toggleQuickEntry) << T::new_
                << false;
            // A gap always goes to the panel, even from the day panel.
            QTest::newRow(where + "gap, quick") << true << panel << "gap" << K::quickEntryPanel << T::new_ << false;
            QTest::newRow(where + "restart quick entry") << true << panel << "quickRestart" << quick << T::new_ << true;
            QTest::newRow(where + "restart started") << true << panel << "started" << K::restarted << T::new_ << false;
            QTest::newRow(where + "restart refused") << true << panel << "refused" << K::none << T::new_ << false;
        }
    }

    // Turns the row's action name into one call on ContentActions. A name not listed falls to the
    // last branch, which restarts with no result, as the refused row needs.
    void routing()
    {
        QFETCH(bool, prefersQuickEntry);
        QFETCH(bool, panel);
        QFETCH(QString, action);
        QFETCH(ContentRoute::Kind, kind);
        QFETCH(EditTarget::Kind, target);
        QFETCH(bool, withDraft);

        TimeZoneGuard zone{"Europe/Berlin"};
        const ContentActions actions(panel ? ContentPresentation::dayPanel : ContentPresentation::mainWindow, panel);
        const QUuid started = QUuid::createUuid();
        ContentRoute route;
        if (action == QLatin1String("start"))
            route = actions.startNewEntry(prefersQuickEntry);
        else if (action == QLatin1String("toggle"))
            route = actions.toggleNewEntry(prefersQuickEntry);
        else if (action == QLatin1String("gap"))
            route = actions.logGap(prefersQuickEntry, DayScene::at(9, 5), DayScene::at(10, 30));
        else if (action == QLatin1String("timerPanel"))
            route = actions.restartEntry(TaskRestartResult::timerPanel(draft()));
        else if (action == QLatin1String("quickRestart"))
            route = actions.restartEntry(TaskRestartResult::quickEntry(draft()));
        else if (action == QLatin1String("started"))
            route = actions.restartEntry(TaskRestartResult::started(started));
        else
            route = actions.restartEntry(std::nullopt);

        QCOMPARE(route.kind, kind);
        // Other kinds need not carry a target, so it is read only for the editor.
        if (kind == ContentRoute::Kind::editor)
            QCOMPARE(route.target->kind(), target);
        if (kind == ContentRoute::Kind::editor && target == EditTarget::Kind::prefilled)
            QCOMPARE(route.target->start(), DayScene::at(9, 5));
        // A gap from 09:05 to 10:30 becomes text for the entry field, and the space at its end is
        // part of the expected value.
        if (kind == ContentRoute::Kind::quickEntryPanel && action == QLatin1String("gap"))
            QCOMPARE(route.prefill, QStringLiteral("09:05-10:30 "));
        if (kind == ContentRoute::Kind::restarted)
            QCOMPARE(route.restartedEntryID, started);
        // A draft can travel in two ways: on the route itself for quick entry, or inside a
        // restarting target for the editor. Either counts, and rows without a draft must show
        // neither.
        const bool hasDraft =
            route.draft.has_value() || (route.target && route.target->kind() == EditTarget::Kind::restarting);
        QCOMPARE(hasDraft, withDraft);
    }

    void theModelRunsEachRoute()
    {
        DayScene scene;
        auto &panel = scene.f.services.panel;
        QList<std::optional<TaskRestartDraft>> attached;
        ContentEnvironment env;
        // Stands in for the window that would open, recording each call with its draft, if any.
        env.openAttachedQuickEntry = [&](const std::optional<TaskRestartDraft> &d) { attached << d; };
        MenuContentModel dayPanel(scene.model(), ContentPresentation::dayPanel, env);
        MenuContentModel main(scene.model(), ContentPresentation::mainWindow, {});
        EditLog edits(main);

        scene.prefs().setAlwaysPreferQuickEntry(true);
        dayPanel.toggleNewEntry();
        QCOMPARE(attached.size(), 1);
        QCOMPARE(panel.shows, 0);
        // Although asked from the day panel, the gap reaches the separate panel with its times
        // filled in, and not the attached one.
        dayPanel.logGap(DayScene::at(9, 5), DayScene::at(10, 30));
        QCOMPARE(panel.texts, QStringList{QStringLiteral("09:05-10:30 ")});
        // Closed again, so that the first toggle below finds it closed and opens it.
        panel.close(false);

        // The toolbar's add toggles the panel; the menu's add always opens it.
        main.toggleNewEntry();
        QVERIFY(panel.open);
        main.toggleNewEntry();
        QVERIFY(!panel.open);
        main.startNewEntry();
        main.startNewEntry();
        QVERIFY(panel.open);

        // The same model follows the changed preference on its next action. The log has listened
        // to the main window from the start, so a count of 1 also shows that the quick entry steps
        // above asked for no editor.
        scene.prefs().setAlwaysPreferQuickEntry(false);
        main.toggleNewEntry();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.kinds.at(0), EditTarget::Kind::new_);
    }

    void aPendingNewEntryIsTakenByTheMainWindowOnce()
    {
        DayScene scene;
        MenuContentModel dayPanel(scene.model(), ContentPresentation::dayPanel, {});
        EditLog panelEdits(dayPanel);
        scene.model().setPendingNewEntry(true);
        // Showing the day panel must leave the request standing, or the main window would find
        // nothing to take.
        dayPanel.contentDidShow();
        QVERIFY(scene.model().pendingNewEntry());
        QCOMPARE(panelEdits.size(), 0);

        MenuContentModel main(scene.model(), ContentPresentation::mainWindow, {});
        EditLog edits(main);
        // Taking the request clears it before the editor is asked for a second time, so showing
        // the window again adds nothing.
        main.contentDidShow();
        QVERIFY(!scene.model().pendingNewEntry());
        QCOMPARE(edits.size(), 1);
        main.contentDidShow();
        QCOMPARE(edits.size(), 1);

        // A request while the main window exists is taken as it changes.
        scene.model().setPendingNewEntry(true);
        // No contentDidShow comes in between: setting the flag alone brings the second edit. The
        // day panel's model exists too and still stays out of it.
        QCOMPARE(edits.size(), 2);
        QCOMPARE(panelEdits.size(), 0);
    }

    void aRestartThatStartsATimerScrollsToItAndOpensNothing()
    {
        DayScene scene;
        auto entry = scene.entry(DayScene::at(9), 3600);
        scene.prefs().setAlwaysPreferQuickEntry(false);
        // With this behavior the restart starts the timer itself, so the route is a restarted
        // entry and neither the editor nor a draft comes into play.
        scene.prefs().setTaskRestartBehavior(TaskRestartBehavior::immediately);
        MenuContentModel main(scene.model(), ContentPresentation::mainWindow, {});
        QSignalSpy restarted(&main, &MenuContentModel::restartedEntry);
        EditLog edits(main);
        main.restartEntry(entry);
        QCOMPARE(restarted.size(), 1);
        QCOMPARE(edits.size(), 0);
        // The signal must carry the ID of the timer now running, since that is the entry to scroll
        // to.
        QCOMPARE(restarted.at(0).at(0).toUuid(), scene.model().caches().runningEntry()->id());
    }
};

TICKWELL_TEST(ContentActionsTest)
#include "ContentActionsTest.moc"
