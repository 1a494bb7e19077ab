/*
 * Checks the menus of gap and break rows and the values a break row shows. The gap tests build a
 * GapRowMenu from two callbacks and need no stored data; whether the second callback is present
 * decides between a plain log button and a menu. The break tests put a break in a scene, derive
 * its row values or menu items through the model, call handlers and read the stored break back.
 */
#include "DayScene.h"
#include "MenuItemDescription.h"
#include "TestRegistry.h"
#include "day/BreakRowValues.h"
#include "day/GapRowMenu.h"
#include "platform/LocalizedText.h"
#include "sync/SyncSupport.h"

#include <QTest>

// QFETCH and addColumn() need the enum as a metatype to carry it in the data table.
Q_DECLARE_METATYPE(SyncProviderKind)

namespace {

QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

} // namespace

// The gap row's and the break row's menus and derived values.
class RowMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void gapWithoutBreaksLogsDirectly()
    {
        int logged = 0;
        // An empty optional for the break callback means breaks are not offered: one action is
        // left, so the button runs it without a menu.
        GapRowMenu menu{[&] { ++logged; }, std::nullopt};
        QCOMPARE(menu.buttonSymbol(), QStringLiteral("pencil"));
        QVERIFY(!menu.buttonOpensMenu());
        // No day items are passed, so no separator trails the section.
        QCOMPARE(describeMenu(menu.contextMenuItems({})),
                 QStringList({QStringLiteral("# ") + text("menu.section.gap"), text("gap.action.log")}));
        menu.actionItems()[0].handler();
        QCOMPARE(logged, 1);
    }

    void gapWithBreaksOffersFiveKinds()
    {
        QList<std::pair<BreakKind, QString>> calls;
        GapRowMenu menu{{}, [&](BreakKind kind, const QString &note) { calls.append({kind, note}); }};
        QCOMPARE(menu.buttonSymbol(), QStringLiteral("ellipsis"));
        QVERIFY(menu.buttonOpensMenu());
        const auto items = menu.actionItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].title, text("break.action.log"));
        QCOMPARE(items[1].children.size(), 5);
        QList<BreakKind> expected;
        for (const auto &child : items[1].children)
            child.handler();
        // The expected order comes from the enum's own case table, so the submenu must list the
        // kinds in that order; the count of five is fixed above and needs changing when a kind is
        // added.
        for (const auto &[kind, raw] : RawValues<BreakKind>::cases)
            expected << kind;
        QCOMPARE(calls.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(calls[i].first, expected[i]);
            QVERIFY(calls[i].second.isEmpty());
        }
        QCOMPARE(items[1].children[1].systemImage, std::optional(QStringLiteral("fork.knife")));
        // Day items follow a separator.
        const auto withDay = menu.contextMenuItems({ThemedMenuItem::action(QStringLiteral("day"), {})});
        // The first three lines are the header, the log action and the break submenu; mid(3) skips
        // them.
        QCOMPARE(describeMenu(withDay).mid(3), QStringList({QStringLiteral("—"), QStringLiteral("day")}));
    }

    void gapLengthIsNeverNegative()
    {
        QCOMPARE(gapDurationText(DayScene::at(12), DayScene::at(11)), QStringLiteral("0:00"));
        QCOMPARE(gapDurationText(DayScene::at(11), DayScene::at(12, 25)), QStringLiteral("1:25"));
    }

    void localOnly_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::addColumn<std::optional<SyncFeatureSupport>>("breaks");
        QTest::addColumn<bool>("localOnly");
        QTest::newRow("local profile") << SyncProviderKind::local << std::optional(SyncFeatureSupport::localOnly)
                                       << false;
        QTest::newRow("provider keeps breaks local")
            << SyncProviderKind::harvest << std::optional(SyncFeatureSupport::localOnly) << true;
        // A feature missing from the support table counts as local only for a provider, the same
        // as an explicit localOnly.
        QTest::newRow("provider says nothing of breaks")
            << SyncProviderKind::harvest << std::optional<SyncFeatureSupport>() << true;
        QTest::newRow("provider syncs breaks")
            << SyncProviderKind::tevraServer << std::optional(SyncFeatureSupport::bidirectional) << false;
    }

    void localOnly()
    {
        QFETCH(SyncProviderKind, kind);
        QFETCH(std::optional<SyncFeatureSupport>, breaks);
        QFETCH(bool, localOnly);
        DayScene scene;
        scene.f.provider().kindValue = kind;
        SyncSupport support;
        // Inserted only when the row has a value, so that the row without one tests an absent key
        // and not a default value.
        if (breaks)
            support.values.insert(ProfileFeature::breaks, *breaks);
        scene.f.provider().supportValue = support;
        scene.prefs().setListTextSize(ListTextSize::larger);
        const auto item = scene.breakItem(DayScene::at(12), DayScene::at(12, 30));

        const BreakRowValues values =
            BreakRowValues::make(scene.model(), *item, std::nullopt, ListRowStyle::of(scene.prefs()));
        QCOMPARE(values.isLocalOnly, localOnly);
        // Larger text scales the width by 1.1: 71 becomes 78.1 for a local-only break, 52 becomes
        // 57.2 otherwise.
        QCOMPARE(values.durationColumnWidth, localOnly ? 71 * 1.1 : 52 * 1.1);
        if (localOnly)
            QCOMPARE(values.localOnlyHelp, text("break.local_only.provider", {syncProviderKindDisplayName(kind)}));
    }

    void breakTexts()
    {
        DayScene scene;
        // The break ends an hour before it starts and has an empty note: the duration stops at
        // 0:00 and the note becomes no value.
        const auto plain = scene.breakItem(DayScene::at(12), DayScene::at(11), BreakKind::lunch, QString());
        const BreakRowValues values = BreakRowValues::make(scene.model(), *plain, std::nullopt, {});
        QCOMPARE(values.note, std::optional<QString>());
        QCOMPARE(values.duration, QStringLiteral("0:00"));
        QCOMPARE(values.symbol, QStringLiteral("fork.knife"));
    }

    void choosingTheCurrentKindSavesNothing()
    {
        DayScene scene;
        const auto item = scene.breakItem(DayScene::at(12), DayScene::at(12, 30), BreakKind::lunch);
        int interactions = 0;
        int commits = 0;
        // Counts commits, and saves the context itself so that a change still reaches the store.
        scene.model().commitPersistOverride = [&] {
            ++commits;
            scene.f.context().save();
        };
        const auto items = breakActionItems(scene.model(), item, [&] { ++interactions; });
        QCOMPARE(describeMenuItem(items[0]),
                 text("break.type")
                     + QStringLiteral(" > [%1, %2 ✓, %3, %4, %5]")
                           .arg(title(BreakKind::regular), title(BreakKind::lunch), title(BreakKind::travel),
                                title(BreakKind::shopping), title(BreakKind::medical)));
        // Index 1 is lunch, the ticked kind: the interaction is reported but nothing is committed.
        // Travel at index 2 differs and commits once.
        items[0].children[1].handler();
        QCOMPARE(interactions, 1);
        QCOMPARE(commits, 0);
        items[0].children[2].handler();
        QCOMPARE(commits, 1);
        QCOMPARE(item->kind(), BreakKind::travel);
    }

    void removalIsImmediateAndNamesTheKindInLowerCase()
    {
        DayScene scene;
        const auto item = scene.breakItem(DayScene::at(12), DayScene::at(12, 30), BreakKind::medical);
        const auto items = breakContextMenuItems(scene.model(), item, {}, {});
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[2].title, text("break.action.remove", {title(BreakKind::medical).toLower()}));
        QVERIFY(items[2].isDestructive);
        // One call deletes the break, with no question asked in between.
        items[2].handler();
        QVERIFY(scene.f.context().fetch<StoredBreak>().empty());
    }
};

TICKWELL_TEST(RowMenusTest)
#include "RowMenusTest.moc"
