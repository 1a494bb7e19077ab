/*
 * Drives a SettingsView inside a shown, active window and checks which tab is built, how the
 * window is sized, what keys do, when the profile banner appears and which window gets to show a
 * dialog. A test builds its own SettingsScene, hosts a view in it, then changes the model or sends
 * keys and reads the outcome back from the view. Pages mostly come from CountingFactories, whose
 * counter reveals a rebuild. Checks in QTRY form give the event loop time for deferred work, while
 * plain checks demand that the effect is already there when the call returns.
 */
#include "FakeKeychain.h"
#include "SettingsScene.h"
#include "ShownTexts.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "settings/SettingsTabList.h"
#include "sync/SyncModel.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/settings/ConnectConfirmationDialog.h"
#include "ui/settings/ProfileScopeBanner.h"
#include "ui/settings/SettingsView.h"
#include "ui/theme/GlassTabBar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

// Each registered tab is a page with a check box named after the tab, so a test sees which view
// is shown and how many were made.
struct CountingFactories {
    SettingsTabFactories factories()
    {
        SettingsTabFactories made;
        for (SettingsTab tab : {SettingsTab::general, SettingsTab::goal, SettingsTab::appearance}) {
            // The factory holds a pointer to this object, so no tab may be built once the counter
            // has gone out of scope.
            made.set(tab, [this, tab](AppModel &) {
                ++builds;
                auto *page = new QCheckBox(rawValue(tab));
                page->setObjectName(rawValue(tab));
                return page;
            });
        }
        return made;
    }
    int builds = 0;
};

// Reads the tab's raw name from a dynamic property on the current page, not from the tab bar, so
// it tells what is really displayed. A page without the property yields an empty string, which
// fails the comparison instead of matching by chance.
QString shownTab(const SettingsView &view)
{
    return view.page()->property("settingsTab").toString();
}

} // namespace

class SettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsItsWidthAndShowsTheSelection()
    {
        SettingsScene scene;
        // Chosen before the view exists, so the view has to start on this tab. The single build
        // counted at the end shows that it did not make the general page first.
        scene.model().openSettings(SettingsTab::appearance);
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr), {800, 700});
        QCOMPARE(scene.window->width(), SettingsView::fixedWidth);
        // Both requested widths, 800 through host and 900 here, must end at fixedWidth. The height
        // may grow, so it is held against its lower bound and not against the 400 asked for.
        scene.window->resize(900, 400);
        QCOMPARE(scene.window->width(), SettingsView::fixedWidth);
        QVERIFY(scene.window->height() >= SettingsView::minimumHeight);
        QCOMPARE(shownTab(*view), QStringLiteral("appearance"));
        QCOMPARE(view->tabBar()->selection(), QStringLiteral("appearance"));
        QCOMPARE(counting.builds, 1);
    }

    void showsOnlyTheShownTab()
    {
        SettingsScene scene;
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        // A QPointer turns null when the page is deleted, which lets the test see that the old
        // page is destroyed and not merely hidden.
        QPointer<QWidget> general = view->page();
        QCOMPARE(general->objectName(), QStringLiteral("general"));

        scene.model().openSettings(SettingsTab::goal);
        QCOMPARE(shownTab(*view), QStringLiteral("goal"));
        QTRY_VERIFY(general.isNull());
        // The counting pages are the check boxes here, so one check box means the goal page is the
        // sole survivor.
        QCOMPARE(view->findChildren<QCheckBox *>().size(), 1);

        // No factory: an empty page with the tab's title.
        scene.model().openSettings(SettingsTab::data);
        QCOMPARE(shownTab(*view), QStringLiteral("data"));
        QVERIFY(view->page()->findChild<QLabel *>());
        QCOMPARE(view->page()->findChild<QLabel *>()->text(), SettingsTabList::title(SettingsTab::data));

        // Not offered: general, made afresh.
        scene.model().openSettings(SettingsTab::nudges);
        QCOMPARE(shownTab(*view), QStringLiteral("general"));
        // The three builds are general, goal and general again. The data page came from no factory
        // and adds nothing, and the first general page was not kept for reuse.
        QCOMPARE(counting.builds, 3);
    }

    // A change made elsewhere reaches the shown tab without building it again or moving the focus.
    void outsideChangeKeepsTheFocus()
    {
        SettingsScene scene;
        scene.model().openSettings(SettingsTab::appearance);
        SettingsTabFactories factories;
        // The real appearance tab is needed here, because the counting pages have no controls
        // bound to preferences.
        factories.set(SettingsTab::appearance, [](AppModel &model) { return new AppearanceSettings(model, nullptr); });
        auto *view = scene.host(new SettingsView(scene.model(), factories, nullptr));
        QPointer<QWidget> page = view->page();
        auto *compact = page->findChild<QCheckBox *>(QStringLiteral("pref.compactRows"));
        auto *breaks = page->findChild<QCheckBox *>(QStringLiteral("pref.enableBreaks"));
        breaks->setFocus(Qt::TabFocusReason);
        // Negating the current state guarantees a real change whatever the default is. The focus
        // sits on a different check box, so a rebuild or a careless refresh would lose it.
        scene.prefs().setCompactRows(!compact->isChecked());
        scene.prefs().setAccentHeader(false);
        QCOMPARE(compact->isChecked(), scene.prefs().compactRows());
        QVERIFY(breaks->hasFocus());
        // The same pointer as before the two changes proves that the page was updated in place.
        QCOMPARE(view->page(), page.data());
    }

    void disableSyncLeavesOutTheSyncTab()
    {
        SettingsScene scene({QStringLiteral("--disable-sync")});
        // Asks for the very tab that the argument removes, so the view has to fall back to
        // general, as it does for a tab that is not offered.
        scene.model().openSettings(SettingsTab::sync);
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        QStringList ids;
        for (const GlassTabBarItem &item : view->tabBar()->tabs())
            ids << item.id;
        // Joining the ids checks the set of tabs and their order in one comparison. The key and
        // arrow tests below rely on this order.
        QCOMPARE(ids.join(' '), QStringLiteral("general goal appearance theming profiles data"));
        QCOMPARE(shownTab(*view), QStringLiteral("general"));
    }

    // The rows start from appearance, which has goal before it and theming after it, so forward
    // keys must give theming and backward keys goal.
    void keysStepThroughTheTabsAndClose_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<QString>("after");
        QTest::newRow("ctrl+page down") << (Qt::CTRL | Qt::Key_PageDown) << QStringLiteral("theming");
        QTest::newRow("ctrl+tab") << (Qt::CTRL | Qt::Key_Tab) << QStringLiteral("theming");
        QTest::newRow("ctrl+page up") << (Qt::CTRL | Qt::Key_PageUp) << QStringLiteral("goal");
        // Qt reports Tab pressed with Shift as Key_Backtab, so the row uses that key together with
        // the Shift modifier.
        QTest::newRow("ctrl+shift+tab") << (Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << QStringLiteral("goal");
    }
    void keysStepThroughTheTabsAndClose()
    {
        QFETCH(QKeyCombination, keys);
        QFETCH(QString, after);
        // Without the sync tab the order is the one checked in disableSyncLeavesOutTheSyncTab.
        SettingsScene scene({QStringLiteral("--disable-sync")});
        scene.model().openSettings(SettingsTab::appearance);
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        view->page()->setFocus();
        QTest::keyClick(scene.window.get(), keys.key(), keys.keyboardModifiers());
        QCOMPARE(shownTab(*view), after);
        QCOMPARE(rawValue(scene.model().settings().tab), after);
    }

    void closesOnEscapeAndCtrlW_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        // The explicit QKeyCombination matters: a bare Qt::Key would go into the row under its own
        // type and not match the column. The Ctrl row already has the right type through the |
        // operator.
        QTest::newRow("escape") << QKeyCombination(Qt::Key_Escape);
        QTest::newRow("ctrl+w") << (Qt::CTRL | Qt::Key_W);
    }
    void closesOnEscapeAndCtrlW()
    {
        QFETCH(QKeyCombination, keys);
        SettingsScene scene;
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        view->page()->setFocus();
        // Sent to the focused widget, as a real key press would be, so closing has to work from
        // inside a page and not just from the window itself.
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        QVERIFY(!scene.window->isVisible());
    }

    void arrowsOnTheTabBarMoveTheSelection()
    {
        SettingsScene scene({QStringLiteral("--disable-sync")});
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        // The first button in the bar belongs to general, the tab shown at the start.
        auto *general = view->tabBar()->findChildren<QAbstractButton *>().first();
        general->setFocus(Qt::TabFocusReason);
        QTest::keyClick(general, Qt::Key_Right);
        QCOMPARE(shownTab(*view), QStringLiteral("goal"));
        // The focus moves together with the selection. Otherwise the next arrow key, which goes to
        // the focused widget, would start from the wrong tab.
        QVERIFY(view->tabBar()->findChildren<QAbstractButton *>().at(1)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(shownTab(*view), QStringLiteral("general"));
        // The first tab has no left neighbour.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        // The selection stays put and does not wrap round to data, the last tab.
        QCOMPARE(shownTab(*view), QStringLiteral("general"));
    }

    void bannerFollowsTheProfiles()
    {
        SettingsScene scene;
        scene.model().openSettings(SettingsTab::goal);
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        // States the precondition: with fewer than two profiles there is nothing to tell apart, so
        // the banner is hidden even on goal, a tab that can show it.
        QVERIFY(scene.model().profiles().size() < 2);
        QVERIFY(view->banner()->isHidden());

        const StoreProfile work = scene.addProfile(QStringLiteral("Work"));
        scene.model().setActiveProfileID(work.id);
        QVERIFY(view->banner()->isVisible());
        QVERIFY(view->banner()->title().contains(QStringLiteral("Work")));

        // Edits a copy of the list and hands the whole list back, since the banner learns of a new
        // name through setProfiles. The last entry is Work because addProfile appends.
        QList<StoreProfile> renamed = scene.model().profiles();
        renamed.last().name = QStringLiteral("Office");
        scene.model().setProfiles(renamed);
        QVERIFY(view->banner()->title().contains(QStringLiteral("Office")));

        // The two profiles are still there, so it is the change of tab that hides the banner now.
        scene.model().openSettings(SettingsTab::appearance);
        QVERIFY(view->banner()->isHidden());
        // The view was never built again: the same page object type, one build per tab shown.
        QCOMPARE(counting.builds, 2);
    }

    void forcedScopeShowsTheBannerWithOneProfile()
    {
        // On this tab and without an added profile, bannerFollowsTheProfiles finds the banner
        // hidden, so the argument alone makes the difference.
        SettingsScene scene({QStringLiteral("--force-profile-scope")});
        scene.model().openSettings(SettingsTab::goal);
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        QVERIFY(view->banner()->isVisible());
    }

    // The pending error shows once over the active window, then is gone for every other window.
    void showsThePendingErrorOverTheActiveWindow()
    {
        SettingsScene scene;
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        // Reads as an implication: if the view claims the error, its window must be active. The
        // reverse is not demanded at this point.
        QVERIFY(!view->showsPendingError() || scene.window->isActiveWindow());
        scene.model().setErrorMessage(QStringLiteral("<b>Not</b> markup"));
        auto *alert = qobject_cast<QMessageBox *>(view->dialog());
        QVERIFY(alert);
        // The tags must appear as typed. A box that read the message as rich text would swallow
        // them and show bold text.
        QVERIFY(shownTexts(*alert).contains(QStringLiteral("<b>Not</b> markup")));
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        // The parent is the window and not the view, so the modality covers the whole settings
        // window.
        QCOMPARE(alert->parentWidget(), scene.window.get());
        QVERIFY(view->showsPendingError());
        // A second notification while it is open opens nothing more.
        scene.model().setPending(scene.model().pending());
        // The search from the window is recursive and reaches the view too, so a box parented to
        // the view would be counted twice. A sum of 1 means one box, and that it hangs on the
        // window.
        QCOMPARE(view->findChildren<QMessageBox *>().size() + scene.window->findChildren<QMessageBox *>().size(), 1);
        alert->reject();
        // Dismissing the box clears the message in the model at once, while the view may let go of
        // the dialog a little later.
        QVERIFY(!scene.model().pending().errorMessage);
        QTRY_VERIFY(!view->dialog());
    }

    // A connection waiting for the user is asked about over this window, window-modal; Escape cancels it.
    void asksAboutAPendingConnection()
    {
        SettingsScene scene;
        FakeKeychain keychain;
        TestSyncHost host;
        host.profileList = {
            StoreProfile{host.profileID, QStringLiteral("Mine"), SyncProviderKind::local, {}, std::nullopt}};
        // The host's profile is a local one, and the own server is the one kind given a factory,
        // so the provider fetched below comes from that factory.
        SyncModel sync(host,
                       SyncProviderFactories{{SyncProviderKind::tevraServer, TevraServerSyncProvider::factory({})}},
                       nullptr);
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), &sync));
        QVERIFY(!view->dialog());
        // Made now: an unconnected own-server provider gives way to the local one on the next turn.
        auto *provider = dynamic_cast<TevraServerSyncProvider *>(sync.tevraServerProvider());
        QVERIFY(provider);

        MeResponse identity;
        identity.organization.name = QStringLiteral("Acme");
        identity.role = QStringLiteral("admin");
        // The waiting connection is put in place by hand, so no server has to answer.
        provider->setPendingConnect(TevraServerSyncProvider::PendingConnect{
            QUrl(QStringLiteral("http://127.0.0.1:1/api")), QStringLiteral("secret"), identity, QStringLiteral("Acme"),
            QStringLiteral("admin"), true, false, true});
        QTRY_VERIFY(view->dialog());
        auto *confirmation = qobject_cast<ConnectConfirmationDialog *>(view->dialog());
        QVERIFY(confirmation);
        QCOMPARE(confirmation->parentWidget(), scene.window.get());
        QCOMPARE(confirmation->windowModality(), Qt::WindowModal);
        QTRY_VERIFY(confirmation->isVisible());
        // The error waits for the confirmation's turn to end.
        scene.model().setErrorMessage(QStringLiteral("Later"));
        // One dialog at a time: the new error must neither replace the confirmation nor open
        // beside it.
        QCOMPARE(view->dialog(), confirmation);
        QTest::keyClick(confirmation, Qt::Key_Escape);
        // Escape drops the waiting connection before the call returns. The error box follows
        // later, once the confirmation has gone.
        QVERIFY(!sync.pendingServerConnection());
        QTRY_VERIFY(qobject_cast<QMessageBox *>(view->dialog()));
    }

    void leavesTheErrorToOthersWhileInactive()
    {
        SettingsScene scene;
        CountingFactories counting;
        auto *view = scene.host(new SettingsView(scene.model(), counting.factories(), nullptr));
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation is up to the window system and takes time, so the test waits until the other
        // window really has it. Otherwise the settings view could still count as active and take
        // the error.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!view->showsPendingError());
        scene.model().setErrorMessage(QStringLiteral("Failed"));
        QVERIFY(!view->dialog());
        // The message stays in the model, so whichever window may show it can still find it.
        QVERIFY(scene.model().pending().errorMessage);
    }
};

TICKWELL_TEST(SettingsViewTest)
#include "SettingsViewTest.moc"
