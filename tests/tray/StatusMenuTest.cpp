/*
 * Checks the rows of the status menu and what choosing them does. The tests fill a scene, build
 * the rows from the model and call the handlers directly, without opening a menu. App-level
 * actions are replaced by recorders that append a name to a list, while favourites and the stop
 * row act on the model itself. The rows are a snapshot, but the stop handler looks up the running
 * entry when it is called.
 */
#include "TestRegistry.h"
#include "TrayScene.h"
#include "platform/LocalizedText.h"
#include "tray/StatusMenu.h"

#include <QTest>

namespace {

// Looks at the given level only, not into submenus, and returns the first match or null. The
// pointer leads into `items`, so it is valid only while that list lives unchanged.
const ThemedMenuItem *find(const QList<ThemedMenuItem> &items, const QString &title)
{
    for (const ThemedMenuItem &item : items)
        if (item.title == title)
            return &item;
    return nullptr;
}

// Returns a reference to the children stored in the row itself, so `items` must outlive it. The
// submenu has to exist.
const QList<ThemedMenuItem> &submenuRows(const QList<ThemedMenuItem> &items, const char *key)
{
    const ThemedMenuItem *submenu = find(items, localizedText(QString::fromLatin1(key)));
    Q_ASSERT(submenu);
    return submenu->children;
}

// The recorders hold a reference to `calls`, so the list must live at least as long as the actions
// and the menu rows built from them.
StatusMenuActions allActions(QStringList &calls)
{
    auto record = [&calls](const char *name) { return [&calls, name] { calls << QString::fromLatin1(name); }; };
    // The actions are filled by position; each recorded name has to match the action at its place.
    return {record("main"),     record("quick entry"), record("day panel"), record("projects"), record("stats"),
            record("settings"), record("updates"),     record("about"),     record("quit")};
}

} // namespace

class StatusMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyDataGivesDisabledRows()
    {
        TrayScene scene;
        // A favourite without a task gives no row, so the submenu falls back to its disabled
        // placeholder.
        scene.f.context().insert(StoredFavorite::init(QUuid::createUuid(), nullptr));
        scene.commit();
        QStringList calls;
        const auto items = statusMenuItems(scene.f.model, allActions(calls), true);
        const auto &favorites = submenuRows(items, "menu_bar.favorites");
        QCOMPARE(favorites.size(), 1);
        QCOMPARE(favorites.first().title, localizedText(QStringLiteral("menu_bar.no_favorites")));
        QVERIFY(!favorites.first().isEnabled);
        const auto &recents = submenuRows(items, "menu_bar.recents");
        QCOMPARE(recents.size(), 1);
        QCOMPARE(recents.first().title, localizedText(QStringLiteral("menu_bar.no_recent_activity")));
        QVERIFY(!recents.first().isEnabled);
        QVERIFY(!find(
            items, localizedText(QStringLiteral("menu_bar.stop"), {localizedText(QStringLiteral("menu_bar.timer"))})));
    }

    void everyClickActionIsInTheMenu()
    {
        TrayScene scene;
        QStringList calls;
        const auto items = statusMenuItems(scene.f.model, allActions(calls), false);
        // Runs the top-level handlers in menu order. Comparing the whole list then shows that no
        // action is missing, doubled or out of place.
        for (const ThemedMenuItem &item : items)
            if (item.kind == ThemedMenuItem::Kind::action && item.handler)
                item.handler();
        QCOMPARE(calls, (QStringList{"main", "quick entry", "day panel", "projects", "stats", "settings", "updates",
                                     "about", "quit"}));
        QCOMPARE(items.at(1).title, localizedText(QStringLiteral("commands.quick_entry")));
        QCOMPARE(items.at(2).title, localizedText(QStringLiteral("menu_bar.show_day_panel")));
        QVERIFY(!items.last().projectColor);
        QCOMPARE(items.last().systemImage, std::optional<QString>(QStringLiteral("power")));
    }

    void favouritesStartTheirTask()
    {
        TrayScene scene;
        scene.f.context().insert(StoredFavorite::init(QUuid::createUuid(), scene.task));
        // Stored next to a usable favourite, the one without a task must be left out without
        // taking the other with it.
        scene.f.context().insert(StoredFavorite::init(QUuid::createUuid(), nullptr));
        scene.commit();
        QStringList calls;
        const auto items = statusMenuItems(scene.f.model, allActions(calls), true);
        const auto &favorites = submenuRows(items, "menu_bar.favorites");
        QCOMPARE(favorites.size(), 1);
        // The title joins the project's and the task's names with a middle dot.
        QCOMPARE(favorites.first().title, QStringLiteral("Acme · Build"));
        favorites.first().handler();
        // The handler has started a timer in the model, and the cache shows it without a further
        // commit by the test.
        const auto running = scene.f.model.caches().runningEntry();
        QVERIFY(running);
        QCOMPARE(running->task(), scene.task);
    }

    void sixRecentProjectsGiveFive()
    {
        TrayScene scene;
        // The entries start at 7:00 to 12:00, one project each, so P5 is the latest. The submenu
        // lists the newest first and stops after five, which drops P0.
        for (int i = 0; i < 6; ++i)
            scene.f.entry(TrayScene::local(7 + i), 600, scene.f.project(QStringLiteral("P%1").arg(i)));
        scene.commit();
        QStringList calls;
        const auto items = statusMenuItems(scene.f.model, allActions(calls), true);
        const auto &recents = submenuRows(items, "menu_bar.recents");
        QStringList titles;
        for (const auto &item : recents)
            titles << item.title;
        QCOMPARE(titles, (QStringList{"P5", "P4", "P3", "P2", "P1"}));
    }

    void runningRowStopsTheEntryRunningAtTheClick()
    {
        TrayScene scene;
        // The scene's time is 14:00, so a timer started at 13:15 shows 0:45 in the title searched
        // for below.
        scene.f.running(TrayScene::local(13, 15));
        scene.commit();
        QStringList calls;
        const auto items = statusMenuItems(scene.f.model, allActions(calls), true);
        const QString title = localizedText(QStringLiteral("menu_bar.stop_with_elapsed"),
                                            {localizedText(QStringLiteral("menu_bar.timer")), QStringLiteral("0:45")});
        // Points into `items`, which is not rebuilt below, so both later clicks use the row made
        // for the first entry.
        const ThemedMenuItem *stop = find(items, title);
        QVERIFY(stop);

        // Stopped meanwhile and another started: the row stops the one running now.
        QVERIFY(scene.f.model.stopEntry(scene.f.model.caches().runningEntry()).succeeded());
        QVERIFY(scene.f.model.startTimer(scene.project, scene.task, std::nullopt).succeeded());
        // Kept so that the entry itself can be checked after the click, when the cache no longer
        // holds it.
        const auto second = scene.f.model.caches().runningEntry();
        stop->handler();
        QVERIFY(!scene.f.model.caches().runningEntry());
        QVERIFY(!second->isRunning());

        // Nothing runs: the row does nothing.
        const int saves = scene.f.model.dataVersion();
        stop->handler();
        QCOMPARE(scene.f.model.dataVersion(), saves);
    }

    // A dot needs both the themed menu and the preference for project colours; either one switched
    // off removes it.
    void colourDotsOnlyThemedWithProjectColours_data()
    {
        QTest::addColumn<bool>("themed");
        QTest::addColumn<bool>("showColors");
        QTest::addColumn<bool>("dots");
        QTest::newRow("themed") << true << true << true;
        QTest::newRow("themed, colours off") << true << false << false;
        QTest::newRow("plain") << false << true << false;
    }
    void colourDotsOnlyThemedWithProjectColours()
    {
        QFETCH(bool, themed);
        QFETCH(bool, showColors);
        QFETCH(bool, dots);
        TrayScene scene;
        scene.project->setColorHex(QStringLiteral("FF3B30"));
        // One favourite and one entry of the same project give both submenus a first row to check.
        scene.f.context().insert(StoredFavorite::init(QUuid::createUuid(), scene.task));
        scene.f.entry(TrayScene::local(9), 600, scene.project, scene.task);
        scene.commit();
        // Set before the rows are built, since each row carries its colour from then on.
        scene.f.prefs.setShowProjectColors(showColors);
        QStringList calls;
        const auto items = statusMenuItems(scene.f.model, allActions(calls), themed);
        for (const char *submenu : {"menu_bar.favorites", "menu_bar.recents"}) {
            const ThemedMenuItem &row = submenuRows(items, submenu).first();
            // Comes before the colour is read: a missing colour fails here and ends the test, so
            // the optional below is never read empty.
            QCOMPARE(row.projectColor.has_value(), dots);
            if (dots)
                QCOMPARE(*row.projectColor, QColor(0xFF, 0x3B, 0x30));
        }
    }
};

TICKWELL_TEST(StatusMenuTest)
#include "StatusMenuTest.moc"
