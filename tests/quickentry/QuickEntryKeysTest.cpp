/*
 * Drives the quick entry panel by key name and checks three results: whether the key was handled,
 * where the selection ends up, and which calls reached the shell. A scene fills the store with
 * projects, a task and profiles, then opens the panel. The table test brings the panel into one of
 * its lists or stages, moves the selection to the starting row and presses one key. Two shorter
 * tests cover choosing a project with Tab and cancelling.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

// Three projects Acme, Apollo and Atlas (Acme with a task), a second and third profile, and an
// optional timer on Atlas.
struct KeysScene : QuickEntryScene {
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    // Must stay below acme: members are initialized in declaration order, so moving it up would
    // read acme before it is constructed.
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredProject> apollo = project(QStringLiteral("Apollo"));
    std::shared_ptr<StoredProject> atlas = project(QStringLiteral("Atlas"));
    QList<StoreProfile> profiles{
        {QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local, berlin(1, 9), std::nullopt},
        {QUuid::createUuid(), QStringLiteral("Personal"), SyncProviderKind::local, berlin(1, 9), std::nullopt},
        {QUuid::createUuid(), QStringLiteral("Side"), SyncProviderKind::local, berlin(1, 9), std::nullopt}};

    explicit KeysScene(bool withTimer)
    {
        if (withTimer)
            running(atlas, nullptr, berlin(10, 9));
        commit();
        f.model.setProfiles(profiles);
        // With the middle profile active, only the first and third can be switched to. That is why
        // ctrl+2 reaches the third profile in the table, and ctrl+3 is not handled.
        f.model.setActiveProfileID(profiles.at(1).id);
    }
};

// Turns a key name from the table into the panel call for it and returns what the panel reports as
// handled. The digit after "ctrl+" is passed on as it is, counted from 1, so "ctrl+6" becomes
// chooseRow(6).
bool press(QuickEntryModel &panel, const QString &key)
{
    if (key == u"return")
        return panel.submit();
    if (key == u"up")
        return panel.moveSelection(-1);
    if (key == u"down")
        return panel.moveSelection(+1);
    if (key == u"tab")
        return panel.handleTab();
    if (key.startsWith(u"ctrl+"))
        return panel.chooseRow(key.mid(5).toInt());
    // Aborts the run, so a mistyped key in the table cannot pass as a key that was not handled.
    qFatal("unknown key");
}

} // namespace

// What Return, the arrows, Tab and Ctrl+digit do in each list, and when they are not handled.
class QuickEntryKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("selection"); // before the key
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("selectionAfter");
        QTest::addColumn<QStringList>("calls"); // of the shell; "switch 3rd" stands for the third profile

        const QStringList none;
        const QStringList quit{"closePanel", "quitApp"};
        // Digits and selection count only the rows that can be run. Settings is at index 4 and
        // quit at 5, so ctrl+6 reaches quit. The selection stays at 0, because a digit runs its
        // row without moving the highlight.
        QTest::newRow("palette: ctrl+6 runs quit past the disabled sync row")
            << "palette" << 0 << "ctrl+6" << true << 0 << quit;
        QTest::newRow("palette: down from settings skips sync") << "palette" << 4 << "down" << true << 5 << none;
        QTest::newRow("palette: return on the quit row") << "palette" << 5 << "return" << true << 5 << quit;
        QTest::newRow("palette: ctrl+7 past the enabled rows") << "palette" << 0 << "ctrl+7" << false << 0 << none;
        QTest::newRow("palette: tab") << "palette" << 0 << "tab" << false << 0 << none;
        QTest::newRow("switch: ctrl+2 switches to the second listed")
            << "switch" << 0 << "ctrl+2" << true << 0 << QStringList{"switch 3rd", "closePanel"};
        QTest::newRow("switch: ctrl+3 is the active profile") << "switch" << 0 << "ctrl+3" << false << 0 << none;
        QTest::newRow("switch: down stays off the active profile") << "switch" << 1 << "down" << true << 1 << none;
        QTest::newRow("projects: ctrl+4 with three rows") << "projects" << 0 << "ctrl+4" << false << 0 << none;
        QTest::newRow("projects: ctrl+0") << "projects" << 0 << "ctrl+0" << false << 0 << none;
        // At either end of a list an arrow key still counts as handled, though the selection does
        // not move. Only where there is no list, as in the details stage, is it left unhandled.
        QTest::newRow("projects: up at the first row") << "projects" << 0 << "up" << true << 0 << none;
        QTest::newRow("projects: down at the last row") << "projects" << 2 << "down" << true << 2 << none;
        QTest::newRow("task stage: tab") << "tasks" << 0 << "tab" << false << 0 << none;
        QTest::newRow("task stage: ctrl+2 with one task") << "tasks" << 0 << "ctrl+2" << false << 0 << none;
        QTest::newRow("details: ctrl+1") << "details" << 0 << "ctrl+1" << false << 0 << none;
        QTest::newRow("details: down in no list") << "details" << 0 << "down" << false << 0 << none;
        QTest::newRow("landing: return stops the timer")
            << "landing" << 0 << "return" << true << 0 << QStringList{"closePanel"};
        QTest::newRow("landing: ctrl+5 past the actions") << "landing" << 0 << "ctrl+5" << false << 0 << none;
    }

    void keys()
    {
        QFETCH(QString, scene);
        QFETCH(int, selection);
        QFETCH(QString, key);
        QFETCH(bool, handled);
        QFETCH(int, selectionAfter);
        QFETCH(QStringList, calls);

        KeysScene s(scene == u"landing");
        // Set before the panel opens, so that locking a project leads to the task stage and not
        // straight to the details.
        s.f.prefs.setQuickEntrySeparateTaskStep(true);
        QuickEntryModel &panel = s.open();
        if (scene == u"palette")
            panel.setText(QStringLiteral("/"));
        else if (scene == u"switch")
            panel.setText(QStringLiteral("/switch "));
        else if (scene == u"projects")
            panel.setText(QStringLiteral("a"));
        // The details scene passes through both locks: the project first, then its task.
        if (scene == u"tasks" || scene == u"details")
            panel.lockProject(s.acme);
        if (scene == u"details")
            panel.lockTask(s.design);
        // Reaches the starting row by real moves from 0, so a row's selection value must be one
        // that the Down key can get to.
        for (int i = 0; i < selection; ++i)
            (void)panel.moveSelection(+1);

        QCOMPARE(press(panel, key), handled);
        QCOMPARE(panel.selection(), selectionAfter);
        // Profile ids are random for each scene, so the table holds a placeholder that is replaced
        // here with the id of this scene's third profile.
        calls.replaceInStrings(QStringLiteral("switch 3rd"),
                               QStringLiteral("switchProfile ") + uuidUpper(s.profiles.at(2).id));
        // Also proves that an unhandled key made no call to the shell, since those rows expect an
        // empty list.
        QCOMPARE(s.host.calls, calls);
        if (scene == u"landing" && handled)
            QVERIFY(!s.f.model.caches().runningEntry());
    }

    void tabAndReturnChooseTheHighlightedProject()
    {
        KeysScene s(false);
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("a"));
        QVERIFY(panel.moveSelection(+1));
        // Moving down once from Acme highlights Apollo, and Tab locks that row. In the task stage
        // the table expects Tab to be left unhandled.
        QVERIFY(panel.handleTab());
        QCOMPARE(panel.lockedSelection()->projectID, s.apollo->id());
    }

    void escapeClosesThePanel()
    {
        KeysScene s(false);
        s.open().cancel();
        QCOMPARE(s.host.calls, QStringList{"closePanel"});
    }
};

TICKWELL_TEST(QuickEntryKeysTest)
#include "QuickEntryKeysTest.moc"
