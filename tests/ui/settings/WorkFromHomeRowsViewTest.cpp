/*
 * Drives the work-from-home settings rows with real key presses and clicks, then compares the
 * chips, rows and focus with what the user should see. Each test builds its own Scene, which joins
 * preferences, a fake network service and the shown view. Input reaches the view from three sides:
 * keys and clicks on its widgets, a network name or permission set on the service, and office
 * names written straight to the preferences. The add-network tests go through openPopup, so they
 * take the keyboard route a user would.
 */
#include "EphemeralDefaults.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/settings/AddNetworkPopup.h"
#include "ui/settings/OfficeNetworkChip.h"
#include "ui/settings/SettingsBinder.h"
#include "ui/settings/WorkFromHomeRowsView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// A visible, active view that starts with detection on and two office networks, "HQ" and "Lab";
// the expected chip lists in the tests build on these two.
struct Scene {
    Scene()
    {
        // Set before the view is built, so that it finds both chips' names when it is constructed.
        prefs.setWfhAutoDetect(true);
        prefs.setOfficeSSIDs({QStringLiteral("HQ"), QStringLiteral("Lab")});
        view = std::make_unique<WorkFromHomeRowsView>(prefs, service, binder);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->resize(480, 200);
        view->show();
        view->activateWindow();
        // Keyboard focus counts only in an active window, and several tests compare
        // QApplication::focusWidget().
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }

    AddNetworkPopup *openPopup()
    {
        view->addButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view->addButton(), Qt::Key_Space);
        AddNetworkPopup *popup = view->addPopup();
        // QVERIFY returns without a value when it fails, which a function returning a pointer
        // cannot do, so the check gets a lambda of its own.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(popup)); }();
        return popup;
    }

    // Members are built from top to bottom and destroyed in reverse: the service needs prefs
    // first, and the view goes before the preferences, service and binder it was handed.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    FakeWorkFromHome service{prefs};
    SettingsBinder binder;
    std::unique_ptr<WorkFromHomeRowsView> view;
};

} // namespace

class WorkFromHomeRowsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void returnAddsTheTypedNameAndCloses()
    {
        Scene s;
        // Has to come before the popup opens, because the opening fills the field with the current
        // network's name.
        s.service.setCurrentSSID(QStringLiteral("Café"));
        AddNetworkPopup *popup = s.openPopup();
        QCOMPARE(popup->field()->text(), QStringLiteral("Café"));
        QCOMPARE(QApplication::focusWidget(), popup->field());
        QTest::keyClick(popup->field(), Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(s.view->chipNames(), (QStringList{"HQ", "Lab", "Café"}));
    }

    void aBlankReturnClosesAndAddsNothing()
    {
        Scene s;
        AddNetworkPopup *popup = s.openPopup();
        QCOMPARE(popup->field()->text(), QString());
        // Two spaces are not a name: the add button stays disabled, yet Return still closes the
        // popup.
        QTest::keyClicks(popup->field(), QStringLiteral("  "));
        QVERIFY(!popup->addButton()->isEnabled());
        QTest::keyClick(popup->field(), Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(s.view->chipNames(), (QStringList{"HQ", "Lab"}));
    }

    void escapeKeepsTheTextUntilTheNextOpening()
    {
        Scene s;
        s.service.setCurrentSSID(QStringLiteral("Home"));
        AddNetworkPopup *popup = s.openPopup();
        // Opening filled in "Home"; without the clear, the typed "Annex" would be mixed with it.
        popup->field()->clear();
        QTest::keyClicks(popup->field(), QStringLiteral("Annex"));
        QTest::keyClick(popup->field(), Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(s.view->rows().newSSID(), QStringLiteral("Annex"));
        QCOMPARE(s.view->chipNames(), (QStringList{"HQ", "Lab"}));
        s.openPopup();
        // The pointer from the first opening is read again here, so the popup object has to
        // outlive its closing. The current network's name has replaced the kept "Annex".
        QCOMPARE(popup->field()->text(), QStringLiteral("Home"));
    }

    void removeButtonsAreTabStopsNamedByTheirNetwork()
    {
        Scene s;
        const auto chips = s.view->findChildren<OfficeNetworkChip *>();
        QCOMPARE(chips.size(), 2);
        ThemedButton *remove = chips.first()->removeButton();
        // The mask lets wider policies such as Qt::StrongFocus pass, as long as Tab is part of
        // them.
        QCOMPARE(remove->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        // The buttons share the name "Remove" in the user's language, so the description has to
        // tell which network goes.
        QCOMPARE(remove->accessibleDescription(), chips.first()->name());
        QCOMPARE(remove->accessibleName(), localizedText(QStringLiteral("common.remove")));
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Space);
        QCOMPARE(s.view->chipNames(), QStringList{"Lab"});
        // The focus does not vanish with the chip.
        QCOMPARE(QApplication::focusWidget(), s.view->addButton());
    }

    void listingTheCurrentNetworkFlipsItsRow()
    {
        Scene s;
        s.service.setCurrentSSID(QStringLiteral("Annex"));
        const QString home = s.view->currentNetworkText();
        QVERIFY(home.contains(localizedText(QStringLiteral("settings.general.wfh"))));
        // Written to the preferences rather than through the view, so the row has to follow a
        // change made elsewhere.
        s.prefs.setOfficeSSIDs({QStringLiteral("Annex")});
        QVERIFY(s.view->currentNetworkText().contains(localizedText(QStringLiteral("settings.general.office"))));
    }

    void withoutANameTheUnavailableRowOffersRefresh()
    {
        Scene s;
        auto *refresh = s.view->findChild<ThemedButton *>(QStringLiteral("settings.general.refreshNetwork"));
        // No network name has been set in this scene, which is what brings up the refresh button.
        QVERIFY(refresh->isVisibleTo(s.view.get()));
        refresh->click();
        QCOMPARE(s.service.refreshes, 1);
        s.service.setCurrentSSID(QStringLiteral("HQ"));
        QVERIFY(!refresh->isVisibleTo(s.view.get()));
    }

    void detectionOffShowsTheManualNote()
    {
        Scene s;
        s.view->autoDetectSwitch()->click();
        QVERIFY(!s.prefs.wfhAutoDetect());
        QVERIFY(!s.view->addButton()->isVisibleTo(s.view.get()));
        // Permission is withdrawn while detection is off, so switching it on again has to bring up
        // the location button instead of the add button.
        s.service.setAuthorized(false);
        s.view->autoDetectSwitch()->click();
        auto *allow = s.view->findChild<ThemedButton *>(QStringLiteral("settings.general.allowLocation"));
        QVERIFY(allow->isVisibleTo(s.view.get()));
        allow->click();
        QCOMPARE(s.service.accessRequests, 1);
        // The click above is merely counted by the fake; the grant is given here by hand, and the
        // view has to react without another click.
        s.service.setAuthorized(true);
        QVERIFY(s.view->addButton()->isVisibleTo(s.view.get()));
    }
};

TICKWELL_TEST(WorkFromHomeRowsViewTest)
#include "WorkFromHomeRowsViewTest.moc"
