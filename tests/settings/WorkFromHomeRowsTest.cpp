#include "EphemeralDefaults.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "settings/WorkFromHomeRows.h"

#include <QTest>

Q_DECLARE_METATYPE(WorkFromHomeRows::Row)

namespace {

using Row = WorkFromHomeRows::Row;

struct Scene {
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    FakeWorkFromHome service{prefs};
    WorkFromHomeRows rows{prefs, service};
};

} // namespace

class WorkFromHomeRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowDetectionPermissionAndName_data()
    {
        QTest::addColumn<bool>("autoDetect");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<bool>("nameKnown");
        QTest::addColumn<QList<Row>>("rows");
        const QList<Row> manual{Row::autoDetectSwitch, Row::manualNote};
        const QList<Row> permission{Row::autoDetectSwitch, Row::allowLocation, Row::locationRequiredNote};
        QTest::newRow("off") << false << true << true << manual;
        QTest::newRow("off, no permission, no name") << false << false << false << manual;
        QTest::newRow("no permission") << true << false << true << permission;
        QTest::newRow("no permission, no name") << true << false << false << permission;
        QTest::newRow("connected") << true << true << true
                                   << QList<Row>{Row::autoDetectSwitch, Row::officeNetworks, Row::currentNetwork};
        QTest::newRow("no name") << true << true << false
                                 << QList<Row>{Row::autoDetectSwitch, Row::officeNetworks, Row::networkUnavailable};
    }
    void rowsFollowDetectionPermissionAndName()
    {
        QFETCH(bool, autoDetect);
        QFETCH(bool, authorized);
        QFETCH(bool, nameKnown);
        QFETCH(QList<Row>, rows);
        Scene s;
        s.prefs.setWfhAutoDetect(autoDetect);
        s.service.authorized = authorized;
        s.service.setCurrentSSID(nameKnown ? std::optional(QStringLiteral("HQ")) : std::nullopt);
        QCOMPARE(s.rows.rows(), rows);
    }

    void listingTheCurrentNetworkMakesItTheOffice()
    {
        Scene s;
        s.service.setCurrentSSID(QStringLiteral("HQ"));
        const auto home = s.rows.currentNetwork();
        QVERIFY(home && !home->office);
        QCOMPARE(home->symbol, QStringLiteral("house.fill"));
        QCOMPARE(home->text,
                 localizedText(QStringLiteral("settings.general.current_network"),
                               {QStringLiteral("HQ"), localizedText(QStringLiteral("settings.general.wfh"))}));

        s.rows.openAddPopup();
        s.rows.add();
        const auto office = s.rows.currentNetwork();
        QVERIFY(office && office->office);
        QCOMPARE(office->symbol, QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(office->text,
                 localizedText(QStringLiteral("settings.general.current_network"),
                               {QStringLiteral("HQ"), localizedText(QStringLiteral("settings.general.office"))}));
        // Letter case counts.
        QVERIFY(!WorkFromHomeRows::currentNetworkFor(QStringLiteral("hq"), {QStringLiteral("HQ")}).office);
    }

    void thePopupStartsWithTheCurrentNetwork()
    {
        Scene s;
        s.service.setCurrentSSID(QStringLiteral("HQ"));
        s.rows.openAddPopup();
        QVERIFY(s.rows.isAddPopupOpen());
        QCOMPARE(s.rows.newSSID(), QStringLiteral("HQ"));
        QVERIFY(!s.rows.showsNotConnectedNote());

        s.rows.setNewSSID(QStringLiteral("Lab"));
        s.rows.cancel();
        QVERIFY(!s.rows.isAddPopupOpen());
        QCOMPARE(s.rows.newSSID(), QStringLiteral("Lab"));
        s.rows.openAddPopup();
        QCOMPARE(s.rows.newSSID(), QStringLiteral("HQ"));
    }

    void withoutANetworkThePopupStartsEmptyAndSaysSo()
    {
        Scene s;
        s.rows.setNewSSID(QStringLiteral("typed before"));
        s.rows.openAddPopup();
        QCOMPARE(s.rows.newSSID(), QString());
        QVERIFY(s.rows.showsNotConnectedNote());
        QCOMPARE(s.rows.unavailableText(),
                 localizedText(QStringLiteral("settings.general.network_unavailable"), {s.service.statusText}));
    }

    void addIsOfferedForTextBesidesSpacesAndTabs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t " << false;
        QTest::newRow("padded name") << "  HQ " << true;
        // Only spaces and tabs count as blank here; the service drops the newline.
        QTest::newRow("newline") << "\n" << true;
    }
    void addIsOfferedForTextBesidesSpacesAndTabs()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Scene s;
        s.rows.openAddPopup();
        s.rows.setNewSSID(text);
        QCOMPARE(s.rows.canAdd(), enabled);
    }

    void addingClosesAndClearsWhateverComesOfIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("office");
        QTest::newRow("new") << " Lab\n" << QStringList{"HQ", "Lab"};
        QTest::newRow("blank") << "   " << QStringList{"HQ"};
        QTest::newRow("copy") << "HQ " << QStringList{"HQ"};
        QTest::newRow("other case") << "hq" << QStringList{"HQ", "hq"};
    }
    void addingClosesAndClearsWhateverComesOfIt()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, office);
        Scene s;
        s.prefs.setOfficeSSIDs({QStringLiteral("HQ")});
        s.rows.openAddPopup();
        s.rows.setNewSSID(typed);
        s.rows.add();
        QCOMPARE(s.service.added, QStringList{typed});
        QCOMPARE(s.rows.officeNetworks(), office);
        QVERIFY(!s.rows.isAddPopupOpen());
        QCOMPARE(s.rows.newSSID(), QString());
    }

    void actionsReachTheService()
    {
        Scene s;
        s.prefs.setOfficeSSIDs({QStringLiteral("HQ"), QStringLiteral("Lab"), QStringLiteral("HQ")});
        s.rows.remove(QStringLiteral("HQ"));
        QCOMPARE(s.rows.officeNetworks(), QStringList{QStringLiteral("Lab")});
        s.rows.allowLocation();
        s.rows.refresh();
        QCOMPARE(s.service.accessRequests, 1);
        QCOMPARE(s.service.refreshes, 1);
        QCOMPARE(s.rows.diagnosticsText(), s.service.diagnostics);
    }
};

TICKWELL_TEST(WorkFromHomeRowsTest)
#include "WorkFromHomeRowsTest.moc"
