/*
 * Exercises the sync tab and the import sheet against fake providers, from the choice of provider
 * to connecting, disconnecting and a first import. A Stage joins the sync scene to a themed window
 * and hosts either the sync tab alone or the whole settings view. Tests act on it in two ways:
 * through keys and clicks on widgets found by object name, or by changing fields of the fake
 * Harvest provider and calling report() to announce them. The results are read from the widgets,
 * from the setup flow and from the calls that the fakes recorded.
 */
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "model/StoredClient.h"
#include "platform/SettableColorSchemeSource.h"
#include "ui/settings/BusyButton.h"
#include "ui/settings/HarvestSyncSettingsView.h"
#include "ui/settings/InitialImportSheet.h"
#include "ui/settings/OwnServerSyncSettingsView.h"
#include "ui/settings/SettingsTabFactories.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SyncSettingsView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedPicker.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Kinds = QList<SyncProviderKind>;

// The sync scene in a themed window that hosts the sync tab, or the whole settings window.
struct Stage {
    explicit Stage(SyncProviderKind kind = SyncProviderKind::local, bool connected = false) : sync(kind, connected)
    {
        sync.model().setColorSchemeSource(&desktop);
        // A plain QWidget has no layout, and show() adds its content through window->layout(), so
        // one must be installed before anything is hosted.
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        bindThemeRoot(window.get(), manager);
    }

    // The kinds in the list decide where the tab opens. With Harvest alone it goes straight to the
    // Harvest overview, with the own server alone straight to its form, and with both it first
    // shows a row for each provider.
    SyncSettingsView *tab(const Kinds &enabled = {SyncProviderKind::harvest})
    {
        // The predicate captures the list by value, because the view may call it after the
        // caller's temporary list is gone.
        auto *view = new SyncSettingsView(sync.model(), *sync.sync,
                                          [enabled](SyncProviderKind kind) { return enabled.contains(kind); });
        show(view);
        return view;
    }
    SettingsView *settingsWindow()
    {
        // Opens a tab other than sync, so the import sheet has to appear from the settings view
        // itself and not depend on the sync tab. The factories are empty because the page's
        // content plays no part.
        sync.model().openSettings(SettingsTab::appearance);
        auto *view = new SettingsView(sync.model(), SettingsTabFactories(), sync.sync.get());
        show(view);
        return view;
    }
    void show(QWidget *content)
    {
        window->layout()->addWidget(content);
        window->resize(540, 680);
        window->show();
        window->activateWindow();
        // The focus and key checks need an active window. A failure here gives a warning and the
        // test goes on, so a later focus check may be what fails.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the sync tab's window did not become active");
    }
    template <typename Widget = QWidget>
    Widget *find(const QString &name) const
    {
        // Searches the window's descendants and gives null when nothing has that name. Pages are
        // swapped during setup, so callers wait for a widget with QTRY_VERIFY before using it
        // after a change of step.
        return window->findChild<Widget *>(name);
    }

    // The order of these members matters. The theme manager takes references into the sync scene
    // and so must come after it, and destruction runs backwards, so the window and its views go
    // before the manager and the models they use.
    SyncSettingsScene sync;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager manager{sync.fixture.prefs, sync.fixture.model, true};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

// A message box is a window of its own, so it is looked up among the top-level widgets. Hidden
// boxes are skipped, which makes one that is closed but not yet deleted count as gone.
QMessageBox *openBox(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->objectName() == name && box->isVisible())
            return box;
    }
    return nullptr;
}

// Wraps a phase in an import with a new id on each call, so two phases made here do not share an
// identity.
SyncInitialImport importIn(SyncInitialImport::Phase phase)
{
    return SyncInitialImport{QUuid::createUuid(), std::move(phase)};
}

} // namespace

class SyncSettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    // The overview, continue, the token, Return to check, the picker, and back again.
    void harvestSetupByKeyboard()
    {
        Stage stage;
        // The reply is filed under the trimmed token. The test types it with spaces around it, so
        // the answer is found only if the spaces are removed before the check.
        stage.sync.check.replies[QStringLiteral("tok")] = FakeHarvestTokenCheck::answering(
            FakeHarvestTokenCheck::accountsNamed({QStringLiteral("Beta"), QStringLiteral("Acme")}));
        SyncSettingsView *tab = stage.tab();
        QVERIFY(stage.find(QStringLiteral("settings.sync.harvestOverview")));
        // With a single provider there is no list of providers to return to, so Back stays hidden.
        QVERIFY(!stage.find<ThemedButton>(QStringLiteral("sync.setup.back"))->isVisible());
        auto *next = stage.find<ThemedButton>(QStringLiteral("sync.setup.continue"));
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Space);

        QTRY_VERIFY(stage.find<QLineEdit>(QStringLiteral("harvest.token")));
        auto *token = stage.find<QLineEdit>(QStringLiteral("harvest.token"));
        // The new page must put the focus in the token field by itself, or a keyboard user would
        // have to look for it.
        QCOMPARE(QApplication::focusWidget(), token);
        QCOMPARE(token->echoMode(), QLineEdit::Password);
        auto *check = stage.find<BusyButton>(QStringLiteral("harvest.checkToken"));
        // An empty token cannot be checked, so the button waits for the first input.
        QVERIFY(!check->isEnabled());
        QTest::keyClicks(token, QStringLiteral(" tok "));
        QVERIFY(check->isEnabled());
        // The flow keeps the text exactly as typed. Trimming happens later, when the token is sent
        // to be checked.
        QCOMPARE(tab->flow().harvestToken(), QStringLiteral(" tok "));
        // The typed secret is never what assistive technology reads.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(token);
        QVERIFY(!accessible->text(QAccessible::Value).contains(QStringLiteral("tok")));
        QCOMPARE(accessible->text(QAccessible::Name), token->accessibleName());

        QTest::keyClick(token, Qt::Key_Return);
        QTRY_VERIFY(stage.find<ThemedPicker>(QStringLiteral("harvest.account"))->isVisible());
        // One entry shows that Return asked once, and its text, tok without spaces, that the
        // request used the trimmed token.
        QCOMPARE(stage.sync.check.asked, QStringList{QStringLiteral(" tok ").trimmed()});
        // While accounts are on offer the token is locked, so the list cannot end up belonging to
        // a different token than the one displayed.
        QVERIFY(!token->isEnabled());
        QVERIFY(!stage.find(QStringLiteral("harvest.createToken"))->isVisible());
        auto *picker = stage.find<ThemedPicker>(QStringLiteral("harvest.account"));
        // Beta was named first, yet Acme is preselected, so the choice does not simply follow the
        // order given above.
        QCOMPARE(picker->selectedLabel(), QStringLiteral("Acme"));
        QVERIFY(stage.find<ThemedButton>(QStringLiteral("harvest.connect"))->isEnabled());

        QTest::mouseClick(stage.find<ThemedButton>(QStringLiteral("sync.credentials.back")), Qt::LeftButton);
        QTRY_VERIFY(stage.find(QStringLiteral("settings.sync.harvestOverview")));
        // Going back forgets both the secret and the accounts found with it, so a second attempt
        // starts from nothing.
        QVERIFY(tab->flow().harvestToken().isEmpty());
        QVERIFY(stage.sync.sync->harvestAccounts().isEmpty());
    }

    void providerRowsInOrderAndBySpace()
    {
        Stage stage;
        stage.tab({SyncProviderKind::harvest, SyncProviderKind::tevraServer});
        auto *server = stage.find<ThemedButton>(QStringLiteral("sync.provider.tevraServer"));
        auto *harvest = stage.find<ThemedButton>(QStringLiteral("sync.provider.harvest"));
        QVERIFY(server && harvest);
        // Both positions are mapped to the window, since y values relative to different parents
        // could not be compared. The server row comes first although Harvest is named first in the
        // list.
        QVERIFY(server->mapTo(stage.window.get(), QPoint()).y() < harvest->mapTo(stage.window.get(), QPoint()).y());
        server->setFocus(Qt::TabFocusReason);
        QTest::keyClick(server, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), harvest);
        // Return opens the focused row. The mouse click on the server row further down covers the
        // other way in.
        QTest::keyClick(harvest, Qt::Key_Return);
        QTRY_VERIFY(stage.find(QStringLiteral("settings.sync.harvestOverview")));
        // Back is visible this time, because with two providers there is a list to return to.
        QVERIFY(stage.find<ThemedButton>(QStringLiteral("sync.setup.back"))->isVisible());
        QTest::mouseClick(stage.find<ThemedButton>(QStringLiteral("sync.setup.back")), Qt::LeftButton);
        QTRY_VERIFY(stage.find(QStringLiteral("sync.provider.tevraServer")));
        QTest::mouseClick(stage.find<ThemedButton>(QStringLiteral("sync.provider.tevraServer")), Qt::LeftButton);
        QTRY_VERIFY(stage.find(QStringLiteral("settings.sync.ownServer")));
    }

    // The local-data question: Cancel is the default, Escape cancels and keeps the accounts.
    void theLocalDataQuestion()
    {
        Stage stage;
        // A saved client gives the profile local data, so that connecting raises the question of
        // what to do with it.
        stage.sync.host.context().insert(
            StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        stage.sync.host.context().save();
        stage.sync.check.replies[QStringLiteral("tok")] =
            FakeHarvestTokenCheck::answering(FakeHarvestTokenCheck::accountsNamed({QStringLiteral("Acme")}));
        SyncSettingsView *tab = stage.tab();
        // Steps past the overview through the flow directly, since harvestSetupByKeyboard already
        // covers the button.
        tab->flow().continueFromOverview();
        QTRY_VERIFY(stage.find<QLineEdit>(QStringLiteral("harvest.token")));
        QTest::keyClicks(stage.find<QLineEdit>(QStringLiteral("harvest.token")), QStringLiteral("tok"));
        QTest::mouseClick(stage.find<ThemedButton>(QStringLiteral("harvest.checkToken")), Qt::LeftButton);
        QTRY_VERIFY(stage.find<ThemedButton>(QStringLiteral("harvest.connect")));
        QTest::mouseClick(stage.find<ThemedButton>(QStringLiteral("harvest.connect")), Qt::LeftButton);
        QTRY_VERIFY(openBox(QStringLiteral("harvest.localData")));
        QMessageBox *box = openBox(QStringLiteral("harvest.localData"));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        // With Cancel as the default, a stray Return cannot pick an answer that affects the data.
        QCOMPARE(box->defaultButton()->objectName(), QStringLiteral("harvest.localData.cancel"));
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!stage.sync.sync->needsHarvestProfileChoice());
        // Cancelling steps back without undoing the check: the account and the token remain, so
        // the user can connect again without asking for the accounts anew.
        QCOMPARE(stage.sync.sync->harvestAccounts().size(), 1);
        QCOMPARE(tab->flow().harvestToken(), QStringLiteral("tok"));
        // The host counts resets, and none may have happened, because the question was not
        // answered with a choice.
        QCOMPARE(stage.sync.host.resets, 0);
        QVERIFY(!openBox(QStringLiteral("harvest.localData")));
    }

    void theConnectedHarvestScreen()
    {
        Stage stage(SyncProviderKind::harvest, true);
        // Set before the tab is built, so the first layout already reads these values and no
        // report() is needed.
        stage.sync.harvest->durationEntries = true;
        stage.sync.harvest->accountNameValue = QStringLiteral("Acme");
        stage.tab();
        QVERIFY(stage.find(QStringLiteral("harvest.durationWarning"))->isVisible());
        QCOMPARE(stage.find<QLabel>(QStringLiteral("harvest.accountName"))->text(), QStringLiteral("Acme"));
        // Back may be missing altogether or merely hidden. The null test comes first, so the
        // second half is not reached without a widget.
        QVERIFY(!stage.find(QStringLiteral("sync.credentials.back")) ||
                !stage.find(QStringLiteral("sync.credentials.back"))->isVisible());

        stage.sync.harvest->syncing = true;
        // The tab exists by now, so the changed field has to be announced before the buttons can
        // follow it.
        stage.sync.harvest->report();
        auto *syncNow = stage.find<BusyButton>(QStringLiteral("harvest.syncNow"));
        QVERIFY(syncNow->isBusy());
        QVERIFY(!syncNow->isEnabled());
        auto *disconnect = stage.find<ThemedButton>(QStringLiteral("harvest.disconnect"));
        // A running sync blocks a second one but not disconnecting, so the user is not held up by
        // a slow sync.
        QVERIFY(disconnect->isEnabled());
        QTest::mouseClick(disconnect, Qt::LeftButton);
        QTRY_VERIFY(openBox(QStringLiteral("harvest.disconnectConfirmation")));
        QMessageBox *box = openBox(QStringLiteral("harvest.disconnectConfirmation"));
        QCOMPARE(box->defaultButton()->objectName(), QStringLiteral("harvest.disconnect.cancel"));
        // Return presses the default button, which is Cancel, so the box closes and the provider
        // records no disconnect.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!openBox(QStringLiteral("harvest.disconnectConfirmation")));
        QCOMPARE(stage.sync.harvest->count(QStringLiteral("disconnect")), 0);

        QTest::mouseClick(disconnect, Qt::LeftButton);
        // The second click must ask again. The box is looked up afresh, because the one from the
        // first round may already be deleted.
        QTRY_VERIFY(openBox(QStringLiteral("harvest.disconnectConfirmation")));
        openBox(QStringLiteral("harvest.disconnectConfirmation"))
            ->findChild<QPushButton *>(QStringLiteral("harvest.disconnect.confirm"))
            ->click();
        QTRY_COMPARE(stage.sync.harvest->count(QStringLiteral("disconnect")), 1);
    }

    // Return in the address never connects; in the token it does once Connect could.
    void ownServerReturnConnectsOnlyFromTheToken()
    {
        Stage stage;
        // With the own server as the sole provider its form is there at once, so the fields can be
        // fetched without waiting.
        stage.tab({SyncProviderKind::tevraServer});
        auto *url = stage.find<QLineEdit>(QStringLiteral("sync.serverURL"));
        auto *token = stage.find<QLineEdit>(QStringLiteral("sync.token"));
        auto *connect = stage.find<ThemedButton>(QStringLiteral("sync.connect"));
        QCOMPARE(url->placeholderText(), QStringLiteral("https://sync.example.com"));
        QTest::keyClicks(url, QStringLiteral("http://host"));
        QTest::keyClicks(token, QStringLiteral("secret"));
        // Both fields are filled, so it is the plain http address of this host that keeps Connect
        // disabled.
        QVERIFY(!connect->isEnabled());
        QTest::keyClick(token, Qt::Key_Return);
        // A null ownServer means that no provider has been made, so Return did not slip past the
        // disabled button.
        QVERIFY(!stage.sync.ownServer);
        url->clear();
        QTest::keyClicks(url, QStringLiteral("https://sync.example.org"));
        QVERIFY(connect->isEnabled());
        QTest::keyClick(url, Qt::Key_Return);
        // Connect is enabled now and the address field still does nothing on Return, which
        // separates this case from the refused address above.
        QVERIFY(!stage.sync.ownServer);
        QTest::keyClick(token, Qt::Key_Return);
        QVERIFY(stage.sync.ownServer);
        // The provider is made and asked to connect within the key press, and just once. The role
        // arrives later, so the checks after this one wait for it.
        QCOMPARE(stage.sync.ownServer->connects.size(), 1);
        QTRY_VERIFY(stage.find(QStringLiteral("sync.role")) && stage.find(QStringLiteral("sync.role"))->isVisible());
        QTRY_COMPARE(stage.find<QLabel>(QStringLiteral("sync.role"))->text(), QStringLiteral("User"));
    }

    // The sheet over the settings window: no way out while importing, Return retries a failure and
    // finishes a completed import, and it closes when the import is gone.
    void theImportSheet()
    {
        Stage stage(SyncProviderKind::harvest, true);
        SettingsView *view = stage.settingsWindow();
        QVERIFY(!view->dialog());
        // The first number becomes the bar's value, so 3 of 10 must read as 3 below.
        stage.sync.harvest->initialImportValue = importIn(SyncInitialImport::Progress{3, 10, QStringLiteral("3 of 10")});
        stage.sync.harvest->report();
        QTRY_VERIFY(qobject_cast<InitialImportSheet *>(view->dialog()));
        auto *sheet = qobject_cast<InitialImportSheet *>(view->dialog());
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->width(), InitialImportSheet::fixedWidth);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->findChild<QProgressBar *>(QStringLiteral("sync.initialImport.progress"))->value(), 3);
        // The sheet has no Done button while the import runs.
        QVERIFY(!sheet->button(InitialImportSheetModel::Button::done));
        QTest::keyClick(sheet, Qt::Key_Escape);
        // Escape and close() are separate ways to end a dialog, so both are tried and both must be
        // refused during the import.
        sheet->close();
        QVERIFY(sheet->isVisible());

        // The failure goes to the sheet that is already open. The same pointer is used to the end
        // of the test, so the sheet has to change its content in place.
        stage.sync.harvest->initialImportValue = importIn(SyncInitialImport::Failed{QStringLiteral("Offline")});
        stage.sync.harvest->report();
        QVERIFY(sheet->button(InitialImportSheetModel::Button::retry));
        // The bar still exists but is hidden, so the lookup gives a widget and its visibility can
        // be asked.
        QVERIFY(!sheet->findChild<QProgressBar *>(QStringLiteral("sync.initialImport.progress"))->isVisible());
        QTest::keyClick(sheet, Qt::Key_Return);
        QCOMPARE(stage.sync.harvest->count(QStringLiteral("retryInitialImport")), 1);

        stage.sync.harvest->initialImportValue = importIn(SyncInitialImport::Complete{QStringLiteral("Done.")});
        stage.sync.harvest->report();
        // The same key that retried the failure now finishes the import, because the action of
        // Return follows the phase.
        QTest::keyClick(sheet, Qt::Key_Return);
        QCOMPARE(stage.sync.harvest->count(QStringLiteral("dismissInitialImport")), 1);
        // The fake records the dismissal but keeps its import, so the test removes it by hand. The
        // sheet closes when the import is gone, not merely because the button was pressed.
        stage.sync.harvest->initialImportValue.reset();
        stage.sync.harvest->report();
        QTRY_VERIFY(!view->dialog());
    }

    // Closing the settings window dismisses the import; reopening shows the current phase.
    void closingTheWindowDismissesTheImport()
    {
        Stage stage(SyncProviderKind::harvest, true);
        SettingsView *view = stage.settingsWindow();
        stage.sync.harvest->initialImportValue = importIn(SyncInitialImport::Progress{1, 4, QString()});
        stage.sync.harvest->report();
        QTRY_VERIFY(qobject_cast<InitialImportSheet *>(view->dialog()));
        stage.window->close();
        QTRY_VERIFY(!view->dialog());
        // Exactly one dismissal: closing the window and the sheet going with it must not report it
        // twice.
        QCOMPARE(stage.sync.harvest->count(QStringLiteral("dismissInitialImport")), 1);
        // The fake still holds the import in progress, so showing the window again has to bring
        // the sheet back without a new report().
        stage.window->show();
        QTRY_VERIFY(qobject_cast<InitialImportSheet *>(view->dialog()));
    }
};

TICKWELL_TEST(SyncSettingsViewTest)
#include "SyncSettingsViewTest.moc"
