/*
 * Builds the tracking and time-off menu sections from a scene's model and checks both their look
 * and their effect. For the look, describeMenu() turns items into strings, with # before a header,
 * brackets around a submenu and a tick after the chosen option, and the lists are compared whole.
 * For the effect, tests call an item's handler and read the model back. Items are reached by
 * position, so a new item in a section shifts the indexes used here.
 */
#include "DayScene.h"
#include "MenuItemDescription.h"
#include "TestRegistry.h"
#include "day/DayMenus.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

} // namespace

// The day's tracking and time-off menu sections.
class DayMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void trackingStartsWithHeaderAndAddEvenWithNothingElse()
    {
        DayScene scene;
        // A goal of 0 hours gives no time-off section, so only the header, the add item and the
        // disabled favourites submenu remain.
        scene.goal(0, 5);
        int added = 0;
        const auto items = DayMenus::trackingMenuItems(scene.model(), DayScene::at(0), [&] { ++added; });
        QCOMPARE(describeMenu(items),
                 QStringList({QStringLiteral("# ") + text("menu.section.tracking"), text("menu.add_entry"),
                              text("favorite.action.start") + QStringLiteral(" (off) > []")}));
        items[1].handler();
        QCOMPARE(added, 1);
    }

    void favouriteOfAProjectNotCachedLeavesTheSubmenuDisabled()
    {
        DayScene scene;
        // The task is a favourite, but its project is created with false as the second argument,
        // and the submenu gets no child for it.
        auto archived = scene.f.project(QStringLiteral("Archived"), false);
        auto task = scene.f.task(QStringLiteral("Old"), archived);
        scene.favorite(task);
        const auto items = DayMenus::trackingMenuItems(scene.model(), DayScene::at(0), {});
        QVERIFY(!items[2].isEnabled);
        QVERIFY(items[2].children.isEmpty());
    }

    void favouriteColours_data()
    {
        QTest::addColumn<bool>("showColors");
        QTest::addColumn<std::optional<QString>>("hex");
        QTest::addColumn<std::optional<QColor>>("expected");
        const std::optional<QColor> blue = QColor(0x33, 0x66, 0xcc);
        QTest::newRow("colours on") << true << std::optional<QString>(QStringLiteral("#3366CC")) << blue;
        QTest::newRow("colours off") << false << std::optional<QString>(QStringLiteral("#3366CC"))
                                     << std::optional<QColor>();
        // Text that is no colour, an empty string and no value at all each give no colour, rather
        // than an invalid or black QColor.
        QTest::newRow("malformed") << true << std::optional<QString>(QStringLiteral("#zz")) << std::optional<QColor>();
        QTest::newRow("empty") << true << std::optional<QString>(QString()) << std::optional<QColor>();
        QTest::newRow("none") << true << std::optional<QString>() << std::optional<QColor>();
    }

    void favouriteColours()
    {
        QFETCH(bool, showColors);
        QFETCH(std::optional<QString>, hex);
        QFETCH(std::optional<QColor>, expected);
        DayScene scene;
        scene.project->setColorHex(hex);
        scene.favorite(scene.task);
        scene.prefs().setShowProjectColors(showColors);
        const auto items = DayMenus::trackingMenuItems(scene.model(), DayScene::at(0), {});
        QVERIFY(items[2].isEnabled);
        QCOMPARE(items[2].children.size(), 1);
        QCOMPARE(items[2].children[0].title,
                 text("entry.project_and_task", {QStringLiteral("Acme"), QStringLiteral("Build")}));
        QCOMPARE(items[2].children[0].projectColor, expected);
    }

    void choosingAFavouriteStartsItsTask()
    {
        DayScene scene;
        scene.favorite(scene.task);
        const auto items = DayMenus::trackingMenuItems(scene.model(), DayScene::at(0), {});
        items[2].children[0].handler();
        const auto running = scene.model().caches().runningEntry();
        QVERIFY(running);
        QCOMPARE(running->task(), scene.task);
    }

    void trackingEndsWithTheTimeOffSection()
    {
        DayScene scene;
        scene.goal(40, 5);
        const auto items = DayMenus::trackingMenuItems(scene.model(), DayScene::at(0), {});
        // Three tracking items, then a separator, the time-off header and the submenu, which a 40
        // h goal over 5 days brings in.
        QCOMPARE(items.size(), 6);
        QCOMPARE(describeMenuItem(items[3]), QStringLiteral("—"));
        QCOMPARE(describeMenuItem(items[4]), QStringLiteral("# ") + text("menu.section.time_off"));
    }

    void timeOff_data()
    {
        QTest::addColumn<double>("weeklyHours");
        QTest::addColumn<int>("workDays");
        QTest::addColumn<double>("dayOff");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("expected");
        // 38 h over 5 days is 7.6 h, or 7:36, and half of that is 3:48.
        const QString full = text("day_off.action.full_amount", {QStringLiteral("7:36")});
        const QString half = text("day_off.action.half_amount", {QStringLiteral("3:48")});
        const QString remove = text("day_off.action.remove") + QStringLiteral(" !");
        const QStringList head{QStringLiteral("—"), QStringLiteral("# ") + text("menu.section.time_off")};
        QTest::newRow("38 h over 5 days")
            << 38.0 << 5 << 0.0 << false
            << (head + QStringList{text("day_off.action.add") + QStringLiteral(" > [%1, %2]").arg(full, half)});
        // 13680 s is 3.8 h, exactly the half amount, so that option has the tick; an existing day
        // off also turns add into change and puts removal after a separator.
        QTest::newRow("half day set") << 38.0 << 5 << 13680.0 << false
                                      << (head
                                          + QStringList{
                                              text("day_off.action.change")
                                              + QStringLiteral(" > [%1, %2 ✓, —, %3]").arg(full, half, remove)});
        // With no work days there is no daily amount to offer, but the 3600 s already set can
        // still be removed.
        QTest::newRow("no work days, day off")
            << 38.0 << 0 << 3600.0 << false
            << (head + QStringList{text("day_off.action.change") + QStringLiteral(" > [%1]").arg(remove)});
        QTest::newRow("no goal, no day off") << 0.0 << 5 << 0.0 << false << QStringList();
        QTest::newRow("days off read-only") << 38.0 << 5 << 13680.0 << true << QStringList();
    }

    void timeOff()
    {
        QFETCH(double, weeklyHours);
        QFETCH(int, workDays);
        QFETCH(double, dayOff);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, expected);
        DayScene scene;
        scene.goal(weeklyHours, workDays);
        // Zero stands for no day off in the rows, so nothing is set. This goes before the access
        // is made read-only, so the day off is already stored by then.
        if (dayOff > 0)
            scene.model().setDayOff(DayScene::at(0), dayOff);
        if (readOnly)
            scene.f.provider().capabilitiesValue.daysOff = FeatureAccess::readOnly;
        int chosen = 0;
        const auto items = DayMenus::timeOffMenuItems(scene.model(), DayScene::at(9), [&] { ++chosen; });
        QCOMPARE(describeMenu(items), expected);
    }

    void choosingAnOptionSetsTheAmountOfTheGoalThen()
    {
        DayScene scene;
        scene.goal(38, 5);
        int chosen = 0;
        const auto items = DayMenus::timeOffMenuItems(scene.model(), DayScene::at(9), [&] { ++chosen; });
        // The goal changes while the menu is open: the choice uses the goal of the moment.
        scene.goal(40, 5);
        // Index 1 is the half amount: 40 h over 5 days is 8 h, half is 14400 s. An amount fixed
        // when the menu was built from 38 h would give 13680 s.
        items[2].children[1].handler();
        QCOMPARE(chosen, 1);
        // The menu was built for 9:00 and the day off is read at midnight: it belongs to the day,
        // not to the time.
        QCOMPARE(scene.model().weekData(Week(DayScene::at(0))).timeOffSeconds(DayScene::at(0)), 14400.0);

        // Built anew, since there is now a day off to remove; removal is the last child of the
        // submenu.
        const auto changed = DayMenus::timeOffMenuItems(scene.model(), DayScene::at(9), [&] { ++chosen; });
        changed[2].children.last().handler();
        QCOMPARE(chosen, 2);
        QVERIFY(!scene.model().weekData(Week(DayScene::at(0))).hasDayOff(DayScene::at(0)));
    }
};

TICKWELL_TEST(DayMenusTest)
#include "DayMenusTest.moc"
