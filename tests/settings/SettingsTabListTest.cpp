/*
 * Checks which settings tabs are offered, which one is shown, and where the per-profile banner
 * appears. Static functions are tested first with plain inputs: visibleTabs() makes the list, and
 * shownTab() falls back to the general tab when the selection is not in it. The last test runs a
 * live list on an AppModel started with an argument that disables sync, following the selection as
 * it is written to the model's settings and read back through the list.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "settings/SettingsTabList.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Kind = SyncProviderKind;
using Availability = QMap<SyncProviderKind, bool>;

// Whether each provider is offered for new connections. The maps differ so that the tests can tell
// a provider's availability apart from the kind the profile already uses.
const Availability shipped{{Kind::tevraServer, false}, {Kind::harvest, true}};
const Availability bothOff{{Kind::tevraServer, false}, {Kind::harvest, false}};
const Availability ownServerOn{{Kind::tevraServer, true}, {Kind::harvest, false}};

// Joins the tabs in order into one string, so a failed comparison prints the whole list in
// readable form.
QString names(const QList<SettingsTab> &tabs)
{
    QStringList list;
    for (SettingsTab tab : tabs)
        list << rawValue(tab);
    return list.join(QLatin1Char(' '));
}

// The two expected lists differ by the sync tab alone; nudges is in neither.
const QString withSync = QStringLiteral("general goal appearance theming sync profiles data");
const QString withoutSync = QStringLiteral("general goal appearance theming profiles data");

} // namespace

Q_DECLARE_METATYPE(Availability)
Q_DECLARE_METATYPE(std::optional<SyncProviderKind>)

class SettingsTabListTest : public QObject
{
    Q_OBJECT

private slots:
    // The disable switch wins over everything. Otherwise the sync tab shows if the profile already
    // uses a remote provider, if Harvest is available, or if the own server is available and sync
    // is enabled. A local profile with just the own server available thus depends on the
    // syncEnabled flag.
    void listsTheTabsThatApply_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<Availability>("availability");
        QTest::addColumn<std::optional<SyncProviderKind>>("kind");
        QTest::addColumn<bool>("syncEnabled");
        QTest::addColumn<QString>("expected");
        using K = std::optional<SyncProviderKind>;
        QTest::newRow("shipped, local") << false << shipped << K(Kind::local) << false << withSync;
        QTest::newRow("shipped, own server") << false << shipped << K(Kind::tevraServer) << false << withSync;
        QTest::newRow("shipped, harvest") << false << shipped << K(Kind::harvest) << true << withSync;
        QTest::newRow("shipped, disabled") << true << shipped << K(Kind::local) << true << withoutSync;
        QTest::newRow("disabled beats an own-server profile")
            << true << shipped << K(Kind::tevraServer) << true << withoutSync;
        QTest::newRow("disabled beats a harvest profile")
            << true << bothOff << K(Kind::harvest) << false << withoutSync;
        QTest::newRow("both off, local") << false << bothOff << K(Kind::local) << true << withoutSync;
        // A profile already tied to a provider keeps the tab although that provider is no longer
        // offered, so its connection stays reachable.
        QTest::newRow("both off, own server") << false << bothOff << K(Kind::tevraServer) << false << withSync;
        QTest::newRow("both off, harvest") << false << bothOff << K(Kind::harvest) << false << withSync;
        // An empty optional stands for a profile whose kind is unknown. It gives no reason to show
        // the tab, and the enabled flag alone does not either.
        QTest::newRow("both off, unknown profile") << false << bothOff << K() << true << withoutSync;
        QTest::newRow("own server on, sync enabled") << false << ownServerOn << K(Kind::local) << true << withSync;
        QTest::newRow("own server on, sync off") << false << ownServerOn << K(Kind::local) << false << withoutSync;
        QTest::newRow("own server on, harvest profile")
            << false << ownServerOn << K(Kind::harvest) << false << withSync;
    }
    void listsTheTabsThatApply()
    {
        QFETCH(bool, disabled);
        QFETCH(Availability, availability);
        QFETCH(std::optional<SyncProviderKind>, kind);
        QFETCH(bool, syncEnabled);
        QFETCH(QString, expected);
        const SettingsTabList::Inputs inputs{disabled, availability, kind, syncEnabled};
        QCOMPARE(names(SettingsTabList::visibleTabs(inputs)), expected);
    }

    void showsGeneralForATabNotOffered_data()
    {
        QTest::addColumn<SettingsTab>("selection");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<SettingsTab>("shown");
        QTest::newRow("nudges") << SettingsTab::nudges << false << SettingsTab::general;
        QTest::newRow("sync") << SettingsTab::sync << false << SettingsTab::sync;
        QTest::newRow("sync, disabled") << SettingsTab::sync << true << SettingsTab::general;
        QTest::newRow("data") << SettingsTab::data << true << SettingsTab::data;
    }
    void showsGeneralForATabNotOffered()
    {
        QFETCH(SettingsTab, selection);
        QFETCH(bool, disabled);
        QFETCH(SettingsTab, shown);
        // Harvest is available in this map, so the disabled flag alone decides whether sync is in
        // the list.
        const auto visible = SettingsTabList::visibleTabs({disabled, shipped, Kind::local, false});
        QCOMPARE(SettingsTabList::shownTab(selection, visible), shown);
    }

    // Walks all tabs, so a newly added one has to be without a banner or be named here. The flag
    // passed as false suppresses the banner on each of them.
    void bannerStandsOnPerProfileTabsOnly()
    {
        for (SettingsTab tab : allCases<SettingsTab>()) {
            const bool perProfile = tab == SettingsTab::goal || tab == SettingsTab::nudges || tab == SettingsTab::sync;
            QCOMPARE(SettingsTabList::showsBanner(tab, true), perProfile);
            QVERIFY(!SettingsTabList::showsBanner(tab, false));
        }
    }

    // The model's switch, the selection and the disable-sync argument, followed while the list lives.
    void followsTheModel()
    {
        FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
        // The first argument takes the place of the program name, as in a normal argument list.
        AppModelFixture fixture(
            AppModel::Options{LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--disable-sync")}, {}}});
        AppModel::SettingsState settings;
        settings.tab = SettingsTab::sync;
        // Stored before the list is built, so the list starts with a selection it does not offer.
        // It shows general.
        fixture.model.setSettings(settings);
        SettingsTabList list(fixture.model);
        QCOMPARE(names(list.visible()), withoutSync);
        QCOMPARE(list.shown(), SettingsTab::general);

        QSignalSpy shown(&list, &SettingsTabList::shownChanged);
        list.select(SettingsTab::theming);
        // select() writes to the model's settings, and the shown tab agrees with them.
        QCOMPARE(fixture.model.settings().tab, SettingsTab::theming);
        QCOMPARE(list.shown(), SettingsTab::theming);
        QCOMPARE(shown.count(), 1);
        // Steps move through the visible tabs: theming goes to profiles because sync is left out,
        // then to data, and past the end to general. A step back from general wraps round to data.
        list.step(1);
        QCOMPARE(list.shown(), SettingsTab::profiles);
        list.step(1);
        list.step(1);
        QCOMPARE(list.shown(), SettingsTab::general);
        list.step(-1);
        QCOMPARE(list.shown(), SettingsTab::data);
    }
};

TICKWELL_TEST(SettingsTabListTest)
#include "SettingsTabListTest.moc"
