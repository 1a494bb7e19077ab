#include "DayScene.h"
#include "RecordingBackupService.h"
#include "RecordingEntryEditorHost.h"
#include "ShownTexts.h"
#include "StandInScene.h"
#include "TestRegistry.h"
#include "TitleRoom.h"
#include "core/AppModel.h"
#include "day/ContentDialogs.h"
#include "model/StoreCoordinator.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "settings/ManualBackupFlow.h"
#include "sync/SyncModel.h"
#include "ui/day/AddEntryButton.h"
#include "ui/day/ContentBottomBar.h"
#include "ui/day/ContentHeaderBar.h"
#include "ui/day/MainWindowModePicker.h"
#include "ui/day/MenuContentView.h"
#include "ui/day/ModeTransitionCover.h"
#include "ui/day/StandInStoreBar.h"
#include "ui/day/SyncStatusControl.h"
#include "ui/day/SyncStatusPopup.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/theme/ClosedDialogClicks.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedMenuButton.h"
#include "ui/week/WeekStripView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Makes the type known to Qt's meta-type system, through which QTest::addColumn and QFETCH store
// and check the values of a test's data columns.
Q_DECLARE_METATYPE(ContentPresentation)

namespace {

// A content view in a shown window over the day scene, with zero-length transitions unless a
// test asks for real ones, and with parts that record how they were built.
struct ViewScene {
    // Declared before window, and so destroyed after it: the window takes its child view with it
    // while the model, the editor host and the flags that the view's callbacks reach still exist.
    // Moving window above them would break this.
    DayScene day;
    RecordingEntryEditorHost editorHost;
    int quits = 0;
    int updateChecks = 0;
    bool mainWindowVisible = true;
    bool onboardingPending = false;
    QWidget window;
    // Not owned through this pointer: window is the parent and deletes the view. It is null until
    // show() has run, so messageBox() and the tests that go through s.view need show() first.
    MenuContentView *view = nullptr;

    // The callbacks capture this and read the flags when they are called, so a test may flip
    // onboardingPending or mainWindowVisible after the view is built. A test that wants something
    // else changes the returned copy before passing it to show().
    ContentViewServices services(bool realTimings = false)
    {
        ContentViewServices s;
        if (!realTimings)
            s.environment.timings = ViewModeTimings::zero();
        s.editorHost = &editorHost;
        s.quit = [this] { ++quits; };
        s.mainWindowVisible = [this] { return mainWindowVisible; };
        // A week page reduced to two named widgets that the tests can look up. The button is
        // created under body but handed over as a separate part, so a test can ask for it by
        // itself.
        s.weekContent = [](MenuContentModel &, QWidget *parent) {
            auto *body = new QWidget(parent);
            body->setObjectName(QStringLiteral("test.weekBody"));
            auto *hours = new QPushButton(QStringLiteral("h"), body);
            hours->setObjectName(QStringLiteral("test.hours"));
            return ContentViewServices::WeekParts{body, hours};
        };
        s.onboardingPending = [this] { return onboardingPending; };
        // A plain QDialog with a name to recognize it by. It has no Escape handling of its own,
        // which the onboarding test depends on.
        s.onboarding = [](QWidget *owner) {
            auto *dialog = new QDialog(owner);
            dialog->setObjectName(QStringLiteral("test.onboarding"));
            return dialog;
        };
        return s;
    }

    MenuContentView &show(ContentPresentation presentation = ContentPresentation::mainWindow)
    {
        return show(presentation, services());
    }
    // Builds the view at a size that fits its presentation, 760 by 600 for the main window and 380
    // by 560 for the panel. What the view should find at its start, such as a stored mode, a
    // connected provider or a backup service, has to be set before this call.
    MenuContentView &show(ContentPresentation presentation, ContentViewServices with)
    {
        view = new MenuContentView(day.model(), presentation, std::move(with), &window);
        window.resize(presentation == ContentPresentation::mainWindow ? QSize(760, 600) : QSize(380, 560));
        view->resize(window.size());
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // Comes after the wait for exposure, so the view is told that its content shows when the
        // window is really up. The event pass after it runs what was posted meanwhile, so a test
        // starts from a settled view.
        view->contentDidShow();
        QApplication::processEvents();
        return *view;
    }

    // Edits a copy of the pending state and hands it back whole, so a change to several fields
    // reaches the model as one update and the fields left alone keep their values. The event pass
    // then gives the view time to open a dialog.
    void setPending(const std::function<void(AppModel::PendingState &)> &change)
    {
        AppModel::PendingState pending = day.model().pending();
        change(pending);
        day.model().setPending(pending);
        QApplication::processEvents();
    }

    // Remote sync, connected and synced a minute ago.
    void connectRemote()
    {
        // Sets the fake's fields without emitting stateChanged, so a view that already shows would
        // not hear of it. Call this before show().
        FakeSyncProvider &provider = day.f.provider();
        provider.kindValue = SyncProviderKind::harvest;
        provider.connected = true;
        provider.lastSyncedAtValue = DayScene::at(13, 59);
    }

    // Null when no dialog is open, and also when the open one is no message box, such as the entry
    // editor or the onboarding.
    QMessageBox *messageBox() const { return qobject_cast<QMessageBox *>(view->currentDialog()); }
};

// An automatic backup of the profile on disk, which the backup service gives as the newest.
struct OfferedBackup {
    explicit OfferedBackup(AppModel &model)
        : newest(folder.filePath(QStringLiteral("Tickwell Backup 2026-03-09 174500 v8.json.gz")))
    {
        // The two bytes written here are what the restore tests expect to find in restoredBytes,
        // which proves that this very file was read.
        QFile file(newest);
        if (file.open(QIODevice::WriteOnly))
            file.write("{}");
        backups.newestBackup = newest;
        // Changes one entry in a copy of the model's services, so the others stay as they were.
        // The recovery alert looks for a backup when it opens, so an OfferedBackup has to exist
        // before the recovery is set.
        AppModelServices services = model.services();
        services.backups = &backups;
        model.setServices(services);
    }

    // Declared before newest, whose initializer asks it for a path: members are initialized in
    // declaration order. The folder and the file in it are removed on destruction.
    QTemporaryDir folder;
    QString newest;
    RecordingBackupService backups;
};

// The visible widget named `name` under `root`, none when none shows.
QWidget *visibleNamed(QWidget *root, const QString &name)
{
    // More than one widget may answer to a name, as both forms of toolbar.viewMode do, so the
    // hidden ones are passed over. isVisibleTo() asks whether the widget would show if root did,
    // which makes the answer independent of root's own window.
    for (QWidget *widget : root->findChildren<QWidget *>(name)) {
        if (widget->isVisibleTo(root))
            return widget;
    }
    return nullptr;
}

// Finds a row by the title the user reads, or gives null. A row stored as "A && B" matches the
// title "A & B". It looks at the menu's own rows only and does not go into submenus.
QAction *action(QMenu *menu, const QString &title)
{
    for (QAction *candidate : menu->actions()) {
        // Menus show a title's "&" doubled, so it is no mnemonic.
        if (candidate->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == title)
            return candidate;
    }
    return nullptr;
}

// The lines of a label's laid-out text, without the word joiners that only steer its wrapping.
QStringList laidOutLines(QLabel &label)
{
    QStringList lines;
    // QLabel lays text out through a document when it is rich text or can be selected; for other
    // plain text there is none and the list stays empty.
    const QTextDocument *document = label.findChild<QTextDocument *>();
    if (!document)
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The line's start and length count the word joiners (U+2060), so the line is cut out
            // of the block first and stripped afterwards. Stripping first would shift each later
            // position.
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
    }
    return lines;
}

// Dismisses a dialog as Escape would. The second event pass runs what the first one posted, so a
// following dialog that opens from such an event is there on return. A null dialog fails the test,
// but QVERIFY returns from this helper only and the caller goes on.
void finish(QDialog *dialog)
{
    QVERIFY(dialog);
    dialog->reject();
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

// The day content's widgets wired to the real logic: the toolbar, the more menu, the sync popup,
// the mode cover and the dialogs it shows one at a time.
class MenuContentViewTest : public QObject
{
    Q_OBJECT

private slots:
    // As the application does from its start.
    void initTestCase() { ClosedDialogClicks::install(); }

    void toolbarByPresentationAndMode_data()
    {
        QTest::addColumn<ContentPresentation>("presentation");
        QTest::addColumn<MainWindowViewMode>("mode");
        QTest::addColumn<bool>("addEntry");
        // "button" is the day's next-mode button and "picker" the three-way choice; an empty
        // string means that no such control shows.
        QTest::addColumn<QString>("viewModeControl");
        QTest::addColumn<bool>("hoursButton");

        using P = ContentPresentation;
        using M = MainWindowViewMode;
        QTest::newRow("main, day") << P::mainWindow << M::day << true << "button" << false;
        QTest::newRow("main, week") << P::mainWindow << M::week << false << "picker" << true;
        QTest::newRow("main, month") << P::mainWindow << M::month << false << "picker" << false;
        // The panel always shows the day, whatever the main window's preference.
        QTest::newRow("panel, week preferred") << P::dayPanel << M::week << true << "" << false;
    }

    void toolbarByPresentationAndMode()
    {
        QFETCH(ContentPresentation, presentation);
        QFETCH(MainWindowViewMode, mode);
        QFETCH(bool, addEntry);
        QFETCH(QString, viewModeControl);
        QFETCH(bool, hoursButton);

        ViewScene s;
        // Stored before show(), so the view starts in this mode and there is no switch to wait
        // for.
        s.day.prefs().setMainWindowViewMode(mode);
        MenuContentView &view = s.show(presentation);
        QCOMPARE(bool(visibleNamed(&view, QStringLiteral("toolbar.addEntry"))), addEntry);
        QWidget *control = visibleNamed(&view, QStringLiteral("toolbar.viewMode"));
        // Both forms carry the same object name, so the class tells them apart: what casts to
        // MainWindowModePicker is the picker, another visible widget counts as the button, and
        // none gives the empty string.
        const QString form = !control                                        ? QString()
                             : qobject_cast<MainWindowModePicker *>(control) ? QStringLiteral("picker")
                                                                             : QStringLiteral("button");
        QCOMPARE(form, viewModeControl);
        QCOMPARE(bool(visibleNamed(&view, QStringLiteral("test.hours"))), hoursButton);
        QVERIFY(visibleNamed(&view, QStringLiteral("toolbar.menu")));
        // A local profile has no sync indicator.
        QVERIFY(!visibleNamed(&view, QStringLiteral("toolbar.sync")));
        if (presentation == ContentPresentation::mainWindow && mode == MainWindowViewMode::week)
            QCOMPARE(visibleNamed(&view, QStringLiteral("test.weekBody")), view.findChild<QWidget *>("test.weekBody"));
    }

    void theNextModeButtonAndThePickerSwitch()
    {
        ViewScene s;
        MenuContentView &view = s.show();
        QTest::mouseClick(view.bottomBar()->nextModeButton(), Qt::LeftButton);
        QTRY_COMPARE(view.model().activeViewMode(), MainWindowViewMode::week);
        // The picker is used only after the switch has ended, since the cover takes the user's
        // clicks while a transition runs.
        QTRY_VERIFY(!view.model().isTransitioning());
        MainWindowModePicker *picker = view.bottomBar()->picker();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->selection(), MainWindowViewMode::week);
        QTest::mouseClick(picker->segment(MainWindowViewMode::month), Qt::LeftButton);
        QTRY_COMPARE(view.model().activeViewMode(), MainWindowViewMode::month);
        // Picking a mode also writes the preference, which is what a view starts from when it is
        // next built.
        QCOMPARE(s.day.prefs().mainWindowViewMode(), MainWindowViewMode::month);
    }

    void spaceOnTheFocusedMoreButtonOpensItsMenu()
    {
        ViewScene s;
        MenuContentView &view = s.show();
        ThemedMenuButton *more = view.bottomBar()->moreButton();
        more->setFocus(Qt::TabFocusReason);
        QTest::keyClick(more, Qt::Key_Space);
        // The key press returns while the menu is still open, so its rows can be looked up and
        // triggered from here.
        QMenu *menu = more->openMenu();
        QVERIFY(menu);
        QAction *projects = action(menu, localizedText(QStringLiteral("menu.clients_and_projects")));
        QAction *quit = action(menu, localizedText(QStringLiteral("menu.quit"), {appDisplayName()}));
        QVERIFY(projects && quit);
        // The update item only where the application offers the check.
        QVERIFY(!action(menu, localizedText(QStringLiteral("commands.check_for_updates"))));
        // A row's handler runs once the menu has closed.
        projects->trigger();
        // Waits, because the row's handler is deferred. The request is read from the log of the
        // scene's services, so no projects window has to open.
        QTRY_VERIFY(s.day.f.services.log.contains(QStringLiteral("windows.open.projects")));
        // The menu's actions stay usable after the first row's handler has run, so a second row
        // can be triggered without opening the menu again.
        quit->trigger();
        QTRY_COMPARE(s.quits, 1);
        menu->close();
    }

    void theUpdateItemShowsWhereTheCheckIsOffered()
    {
        ViewScene s;
        ContentViewServices services = s.services();
        // services() does not set this offer, and the test of the more button sees no update item
        // then. Here the item must appear and lead to the callback.
        services.environment.offersUpdateCheck = true;
        services.checkForUpdates = [&s] { ++s.updateChecks; };
        MenuContentView &view = s.show(ContentPresentation::mainWindow, std::move(services));
        ThemedMenuButton *more = view.bottomBar()->moreButton();
        more->openFromKeyboard();
        QMenu *menu = more->openMenu();
        QVERIFY(menu);
        QAction *update = action(menu, localizedText(QStringLiteral("commands.check_for_updates")));
        QVERIFY(update);
        update->trigger();
        QTRY_COMPARE(s.updateChecks, 1);
        menu->close();
    }

    void theSyncPopupsButtonsSyncAndOpenSettings()
    {
        ViewScene s;
        s.connectRemote();
        MenuContentView &view = s.show();
        SyncStatusControl *control = view.bottomBar()->syncStatus();
        QVERIFY(control->isVisible());
        // Connected, no sync running and the last one a minute ago: up to date.
        QCOMPARE(control->values().state, SyncIndicatorState::upToDate);

        QTest::mouseClick(control, Qt::LeftButton);
        SyncStatusPopup *popup = control->popup();
        QTRY_VERIFY(popup->isVisible());
        // The subtitle is refreshed only while the popup is open: on here, and off again below
        // once the sync button has closed the popup.
        QVERIFY(popup->refreshesSubtitle());
        auto *syncNow = popup->findChild<ThemedButton *>(QStringLiteral("sync.popover.syncNow"));
        QVERIFY(syncNow && syncNow->isVisible() && syncNow->isEnabled());
        QTest::mouseClick(syncNow, Qt::LeftButton);
        // Checked with no wait: the click itself asks the provider for one sync and closes the
        // popup, without staying open for the sync to end.
        QCOMPARE(s.day.f.provider().count(QStringLiteral("syncNow")), 1);
        QVERIFY(!popup->isVisible());
        QVERIFY(!popup->refreshesSubtitle());

        QSignalSpy settings(&s.day.model(), &AppModel::settingsWindowRequested);
        // The control opens the same popup object again, so the pointer taken above is still good.
        QTest::mouseClick(control, Qt::LeftButton);
        QTRY_VERIFY(popup->isVisible());
        QTest::mouseClick(popup->findChild<ThemedButton *>(QStringLiteral("sync.popover.settings")), Qt::LeftButton);
        QCOMPARE(settings.size(), 1);
        // The tab is set on the model along with the request, so whoever opens the settings window
        // finds the sync page chosen.
        QCOMPARE(s.day.model().settings().tab, SettingsTab::sync);
    }

    void theSyncIconTurnsOnlyWhileSyncingAndVisible()
    {
        // The control asks for its values through the callback and is not told when this struct
        // changes, hence the refresh() after syncing goes off. Declared before the window, so it
        // is still there while the control is destroyed.
        SyncIndicatorInputs inputs;
        inputs.connected = true;
        inputs.syncing = true;
        QWidget window;
        auto *control = new SyncStatusControl([&inputs] { return inputs; }, &window);
        QVERIFY(!control->isTurning()); // not shown yet
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(control->isTurning());
        // Hiding stops the turning although the sync still runs, and showing takes it up again
        // from the same inputs.
        control->hide();
        QVERIFY(!control->isTurning());
        control->show();
        QVERIFY(control->isTurning());
        inputs.syncing = false;
        control->refresh();
        QVERIFY(!control->isTurning());
        // The inputs are connected and no longer syncing, and no time of a last sync was set here,
        // which gives neverSynced.
        QCOMPARE(control->values().state, SyncIndicatorState::neverSynced);
    }

    void theOfflineBannerFollowsConnectivity()
    {
        ViewScene s;
        s.connectRemote();
        ConnectivityStatus status = ConnectivityStatus::online;
        ContentViewServices services = s.services();
        services.environment.connectivity = [&status] { return status; };
        MenuContentView &view = s.show(ContentPresentation::mainWindow, std::move(services));
        QVERIFY(!view.offlineBanner()->isVisible());
        status = ConnectivityStatus::offline;
        // Changing the local variable notifies nobody. The provider's signal makes the view ask
        // for the connectivity again, and the banner is up by the time emit returns.
        emit s.day.f.provider().stateChanged();
        QVERIFY(view.offlineBanner()->isVisible());
        QCOMPARE(view.bottomBar()->syncStatus()->values().state, SyncIndicatorState::offline);
    }

    // The view holds no provider: a swap by the sync model (as at a profile switch) shows at once,
    // and the new provider's changes keep arriving.
    void theSyncIndicatorFollowsTheSyncModelAcrossASwap()
    {
        ViewScene s;
        // A share in the provider that the factory makes, so the test can change it and emit its
        // signals. It stays null until the sync model calls the factory, which the check after the
        // call confirms.
        std::shared_ptr<FakeSyncProvider> server;
        SyncProviderFactories factories;
        factories[SyncProviderKind::tevraServer] = [&server](SyncHost &) {
            server = std::make_shared<FakeSyncProvider>(SyncProviderKind::tevraServer);
            server->connected = true;
            server->lastSyncedAtValue = DayScene::at(13, 59);
            return server;
        };
        SyncModel sync(s.day.model(), factories, nullptr);
        ContentViewServices services = s.services();
        services.environment.syncModel = &sync;
        MenuContentView &view = s.show(ContentPresentation::mainWindow, std::move(services));
        QVERIFY(!visibleNamed(&view, QStringLiteral("toolbar.sync")));

        // The fake is no own-server connection, so none comes back; the swap is what counts.
        sync.tevraServerProvider();
        QVERIFY(server);
        // No event loop runs between the swap and this check, so the view has to follow the sync
        // model synchronously.
        QVERIFY(visibleNamed(&view, QStringLiteral("toolbar.sync")));
        QCOMPARE(view.bottomBar()->syncStatus()->values().state, SyncIndicatorState::upToDate);
        // The field alone changes nothing on screen. That the state turns offline after the signal
        // shows that the view now listens to the new provider.
        server->offlineError = true;
        emit server->stateChanged();
        QCOMPARE(view.bottomBar()->syncStatus()->values().state, SyncIndicatorState::offline);
    }

    void theCoverTakesClicksOnlyWhileTransitioning()
    {
        ViewScene s;
        // Real timings are needed here: with zero-length ones the transition could be over before
        // the checks on the cover.
        MenuContentView &view = s.show(ContentPresentation::mainWindow, s.services(true));
        QWidget *add = view.bottomBar()->findChild<AddEntryButton *>();
        // childAt() gives the topmost child under a point and skips widgets that are transparent
        // for mouse events, so it tells who would take a click without one being made. The
        // button's centre is mapped into the view's coordinates for it.
        const QPoint onAdd = add->mapTo(&view, add->rect().center());
        QCOMPARE(view.childAt(onAdd), add);

        view.model().requestViewMode(MainWindowViewMode::week);
        QVERIFY(view.model().isTransitioning());
        QCOMPARE(view.childAt(onAdd), view.cover());
        // The point (5, 5) lies in the top-left corner, far from the button: the cover spans the
        // whole view and not just the bar.
        QCOMPARE(view.childAt(QPoint(5, 5)), view.cover());

        QTRY_VERIFY_WITH_TIMEOUT(!view.model().isTransitioning(), 5000);
        QVERIFY(view.cover()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The week shows no add button, so the check asks only that the cover is not what lies
        // here.
        QVERIFY(view.childAt(onAdd) != view.cover());
    }

    void closingMidTransitionTouchesNothingFreed()
    {
        // Held on the heap so that the test decides when the rest of the scene goes: the view dies
        // first, in the middle of a switch, while its window and model live on.
        auto s = std::make_unique<ViewScene>();
        MenuContentView &view = s->show(ContentPresentation::mainWindow, s->services(true));
        view.model().requestViewMode(MainWindowViewMode::month);
        QVERIFY(view.model().isTransitioning());
        QTest::qWait(150); // into the fade, the cover's animations running
        QVERIFY(view.model().isTransitioning());
        // A deleted child takes itself out of its parent, so the window will not delete it again.
        // The pointer is cleared because the scene outlives the view here.
        delete s->view;
        s->view = nullptr;
        // The switch's waits and the cover's animations died with the view.
        QTest::qWait(1500);
        // The model is still alive, so a connection left over from the deleted view would run on
        // this change of the mode preference, and the wait after it gives deferred work its chance
        // as well.
        s->day.prefs().setMainWindowViewMode(MainWindowViewMode::week);
        QTest::qWait(50);
        s.reset();
    }

    void anErrorAndAStoreRecoveryShowOneAfterTheOther()
    {
        ViewScene s;
        s.show();
        // Shown as stored, neither read as markup nor as a text key.
        const QString error = QStringLiteral("<b>disk</b> full: sync.status.failed");
        // Both are set in one change, so arrival time cannot decide the order: the view itself
        // puts the error before the recovery.
        s.setPending([&](AppModel::PendingState &p) {
            p.errorMessage = error;
            p.storeRecovery = AppModel::StoreRecovery{QStringLiteral("<i>copy</i> kept")};
        });
        QMessageBox *first = s.messageBox();
        QVERIFY(first);
        QCOMPARE(s.view->currentDialogKind(), ContentDialog::error);
        QVERIFY(first->isVisible());
        QVERIFY2(shownTexts(*first).contains(error), qPrintable(shownTexts(*first).join(QLatin1Char('|'))));
        // An empty string means that no problem was found; otherwise the text becomes the failure
        // message.
        const QString room = titleRoomProblem(*first);
        QVERIFY2(room.isEmpty(), qPrintable(room));

        finish(first);
        // Dismissing the dialog clears the item it showed, and the view moves on to the recovery,
        // which has been pending all along.
        QVERIFY(!s.day.model().pending().errorMessage);
        QMessageBox *second = s.messageBox();
        QVERIFY(second);
        QCOMPARE(s.view->currentDialogKind(), ContentDialog::storeRecovery);
        // The stored text goes into a translated sentence as an argument, and its tags have to
        // come out literally there too.
        QVERIFY(shownTexts(*second).contains(localizedText(
            QStringLiteral("store.recovery.message.temporary"),
            {s.day.model().store().registry().activeProfile().name, QStringLiteral("<i>copy</i> kept")})));
        finish(second);
        QVERIFY(!s.day.model().pending().storeRecovery);
        QVERIFY(!s.view->currentDialog());
    }

    // With an automatic backup of the profile, the alert offers it, by default; taken, it is
    // restored and what came back is told.
    void theRecoveryAlertOffersTheNewestBackup()
    {
        ViewScene s;
        OfferedBackup offered(s.day.model());
        RecordingBackupService &backups = offered.backups;
        const QString &newest = offered.newest;
        // What the service will report as restored. The notice has to show this same summary, put
        // into words by ManualBackupFlow.
        backups.summary = {0, 3, 1};
        s.show();
        s.setPending([](AppModel::PendingState &p) { p.storeRecovery = AppModel::StoreRecovery{QStringLiteral("x")}; });

        QMessageBox *alert = s.messageBox();
        QVERIFY(alert);
        const QString profile = s.day.model().store().registry().activeProfile().name;
        QVERIFY(!profile.isEmpty());
        // The expected text takes the time from the file's modification date and not from the time
        // in its name; the file was written by this run, so the two differ.
        QVERIFY(shownTexts(*alert).contains(
            storeRecoveryText(profile, QStringLiteral("x"), QFileInfo(newest).lastModified())));
        // Checked by itself, because the expectation above is built with storeRecoveryText() and
        // would not notice if that function left the name out.
        QVERIFY(shownTexts(*alert).join(QLatin1Char('\n')).contains(profile));
        QPushButton *restore = alert->findChild<QPushButton *>(QStringLiteral("store.recovery.restore_backup"));
        QVERIFY(restore);
        QCOMPARE(alert->defaultButton(), restore);
        restore->click();
        // Waits, as the notice need not be up yet when click() returns.
        QTRY_COMPARE(s.view->currentDialogKind(), ContentDialog::notice);
        // One entry, holding the bytes that OfferedBackup wrote: the file was restored, and just
        // once.
        QCOMPARE(backups.restoredBytes, QList<QByteArray>{"{}"});
        QVERIFY(!s.day.model().pending().storeRecovery);
        QVERIFY(shownTexts(*s.messageBox()).contains(ManualBackupFlow::summaryText(backups.summary)));
        finish(s.messageBox());
        QVERIFY(!s.day.model().pending().notice);
    }

    // Restore double-clicked: the second click reaches the alert's window after the first closed it.
    // The backup is restored once, and the notice of what came back stays to be read.
    void aDoubleClickedRestoreRestoresOnce()
    {
        ViewScene s;
        OfferedBackup offered(s.day.model());
        offered.backups.summary = {0, 3, 1};
        s.show();
        s.setPending([](AppModel::PendingState &p) { p.storeRecovery = AppModel::StoreRecovery{QStringLiteral("x")}; });
        // The first click closes the alert and may destroy it, and a QPointer turns null then
        // instead of dangling.
        QPointer<QMessageBox> alert = s.messageBox();
        QVERIFY(alert);
        // The clicks below go to the window handle, so the alert needs a real window on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        auto *restore = alert->findChild<QPushButton *>(QStringLiteral("store.recovery.restore_backup"));
        QVERIFY(restore);
        // Sent to the window and not to the button, so the second click still arrives at the
        // alert's window after the first has closed it, as one from a real mouse would.
        QTest::mouseDClick(alert->windowHandle(), Qt::LeftButton, {}, restore->mapTo(alert, restore->rect().center()));
        QTRY_COMPARE(s.view->currentDialogKind(), ContentDialog::notice);
        QCOMPARE(offered.backups.restoredBytes, QList<QByteArray>{"{}"});
        // Still pending, so the second click has not dismissed the notice that replaced the alert.
        QVERIFY(s.day.model().pending().notice);
    }

    // A search for the newest backup that fails still shows the alert, offering no backup, and the
    // next alert looks again.
    void aFailedBackupSearchStillShowsTheRecoveryAlert()
    {
        ViewScene s;
        OfferedBackup offered(s.day.model());
        // The search fails while the backup file is still there, so the missing button below comes
        // from the failure and not from the lack of a backup.
        offered.backups.newestBackupError =
            AppError(QStringLiteral("settings.data.error.write"), {QStringLiteral("no such folder")});
        s.show();
        s.setPending([](AppModel::PendingState &p) { p.storeRecovery = AppModel::StoreRecovery{QStringLiteral("x")}; });

        QTRY_VERIFY2(s.messageBox(), "the recovery alert never showed after the backup search failed");
        QCOMPARE(s.view->currentDialogKind(), ContentDialog::storeRecovery);
        QVERIFY(!s.messageBox()->findChild<QPushButton *>(QStringLiteral("store.recovery.restore_backup")));
        finish(s.messageBox());
        QVERIFY(!s.day.model().pending().storeRecovery);

        // The same file can be found again now. Setting the recovery once more opens a new alert,
        // whose button shows that the earlier failure was not remembered.
        offered.backups.newestBackupError.reset();
        s.setPending([](AppModel::PendingState &p) { p.storeRecovery = AppModel::StoreRecovery{QStringLiteral("x")}; });
        QTRY_VERIFY(s.messageBox());
        QVERIFY(s.messageBox()->findChild<QPushButton *>(QStringLiteral("store.recovery.restore_backup")));
        finish(s.messageBox());
    }

    // On a stand-in store the bar stays in the main window and in the day panel after the recovery
    // alert is closed, follows what the user adds, and its Restore Backup… (reached by Tab, pressed
    // by Return) brings the offer of the newest backup back, naming what a restore replaces.
    void theStandInBarStaysAndLeadsBackToTheRestoreOffer_data()
    {
        QTest::addColumn<ContentPresentation>("presentation");
        QTest::newRow("main window") << ContentPresentation::mainWindow;
        QTest::newRow("day panel") << ContentPresentation::dayPanel;
    }
    void theStandInBarStaysAndLeadsBackToTheRestoreOffer()
    {
        QFETCH(ContentPresentation, presentation);
        // The model comes from StandInScene, so the window, the services and the steps that
        // ViewScene::show() would take are written out here.
        StandInScene s;
        OfferedBackup offered(s.model());
        ContentViewServices services;
        services.environment.timings = ViewModeTimings::zero();
        // In the panel's row the main window counts as hidden, since the panel shows the model's
        // alerts only then.
        services.mainWindowVisible = [presentation] { return presentation == ContentPresentation::mainWindow; };
        QWidget window;
        auto *view = new MenuContentView(s.model(), presentation, std::move(services), &window);
        window.resize(presentation == ContentPresentation::mainWindow ? QSize(760, 600) : QSize(380, 560));
        view->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->contentDidShow();
        QApplication::processEvents();

        StandInStoreBar *bar = view->standInBar();
        QVERIFY(bar->isVisibleTo(&window));
        QVERIFY2(bar->text().contains(QStringLiteral("“Broken”")), qPrintable(bar->text()));
        QCOMPARE(bar->accessibleName(), bar->text());
        QTRY_COMPARE(view->currentDialogKind(), std::optional(ContentDialog::storeRecovery));
        finish(view->currentDialog());
        QVERIFY(!s.model().pending().storeRecovery);
        QVERIFY(bar->isVisibleTo(&window));

        QVERIFY(s.model().addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        QTRY_VERIFY2(bar->text().contains(QStringLiteral("1 project")), qPrintable(bar->text()));

        // A Tab stop with a name, pressed by Return.
        ThemedButton *restore = bar->restoreButton();
        QAccessibleInterface *named = QAccessible::queryAccessibleInterface(restore);
        QVERIFY(named);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("Restore Backup…"));
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the Tab presses below are sent to that widget. The alert has just closed, so activation
        // is asked for and waited for.
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        view->bottomBar()->moreButton()->setFocus(Qt::TabFocusReason);
        // Tabs on from the more button until the restore button has the focus. The limit of 30
        // presses ends the loop if Tab does not lead there, and the comparison after it then
        // fails.
        for (int press = 0; press < 30 && QApplication::focusWidget() != restore; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), restore);
        QTest::keyClick(restore, Qt::Key_Return);
        // The recovery was cleared above, so it is the press on the button that brings the alert
        // back.
        QTRY_COMPARE(view->currentDialogKind(), std::optional(ContentDialog::storeRecovery));
        auto *alert = qobject_cast<QMessageBox *>(view->currentDialog());
        QVERIFY(alert);
        const QString shown = shownTexts(*alert).join(QLatin1Char('\n'));
        QVERIFY2(shown.contains(QStringLiteral("1 project")), qPrintable(shown));
        QVERIFY(alert->findChild<QPushButton *>(QStringLiteral("store.recovery.restore_backup")));
        finish(alert);
        QVERIFY(bar->isVisibleTo(&window));
    }

    // A day without entries is a Tab stop whose Menu key opens the day's actions, time off among
    // them, as a week column's header does.
    void anEmptyDayOpensItsActionsFromTheKeyboard()
    {
        ViewScene s;
        s.day.prefs().setGoalMode(GoalMode::daily);
        MenuContentView &view = s.show();
        QWidget *empty = visibleNamed(&view, QStringLiteral("emptyDay"));
        QVERIFY(empty);
        view.bottomBar()->moreButton()->setFocus(Qt::TabFocusReason);
        for (int press = 0; press < 30 && QApplication::focusWidget() != empty; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), empty);
        // Opened twice, so closing the menu the first time must leave the day able to open it
        // again.
        for (int opening = 0; opening < 2; ++opening) {
            QTest::keyClick(empty, Qt::Key_Menu);
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            // The test is handed no pointer to this menu, so it is taken as the application's
            // active popup.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *timeOff = action(menu, localizedText(QStringLiteral("day_off.action.add")));
            // Time off is a submenu, and it has to hold at least one choice to be of use.
            QVERIFY(timeOff && timeOff->menu() && !timeOff->menu()->actions().isEmpty());
            menu->close();
            // Waits until the popup is gone; otherwise the second round could pick up the menu
            // that is still closing.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    void theEditorComesFirstAndALaterAlertWaits()
    {
        ViewScene s;
        s.show();
        auto entry = s.day.entry(DayScene::at(9), 3600);
        s.view->edit(EditTarget::existing(entry));
        QApplication::processEvents();
        // Another editor takes this one's place below. If the first is deleted then, the QPointer
        // turns null and the later comparison does not use a dangling address.
        QPointer<QDialog> editor = s.view->currentDialog();
        QVERIFY(qobject_cast<EntryEditorWindow *>(editor.data()));
        s.setPending([](AppModel::PendingState &p) { p.errorMessage = QStringLiteral("failed"); });
        // The error stays pending behind the open editor and does not replace it.
        QCOMPARE(s.view->currentDialog(), editor.data());

        // The same target keeps its editor; another one gets a fresh editor.
        s.view->edit(EditTarget::existing(entry));
        QCOMPARE(s.view->currentDialog(), editor.data());
        auto other = s.day.entry(DayScene::at(11), 600);
        s.view->edit(EditTarget::existing(other));
        QApplication::processEvents();
        QVERIFY(s.view->currentDialog());
        QVERIFY(s.view->currentDialog() != editor.data());
        QCOMPARE(s.view->currentDialogKind(), ContentDialog::editor);

        // With the editor closed, the error that has waited since before the change of entries
        // gets its turn.
        finish(s.view->currentDialog());
        QCOMPARE(s.view->currentDialogKind(), ContentDialog::error);
        finish(s.view->currentDialog());
    }

    // A path in the alert wraps only after a "/": the first line that holds it holds more than its
    // leading "/", and no line ends inside a name. Copying the text gives the path as it is.
    void aReplacedSettingsFilesPathWrapsAtItsSeparators_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("hyphenated user")
            << "/home/margaret.oyelaran-whitfield/.config/app.tickwell.Tickwell/settings.json.damaged";
        QTest::newRow("long folder names")
            << "/var/home/jean-baptiste.delacroix-moreau/Documents/configuration-backups/settings.json.damaged";
        QTest::newRow("short user") << "/home/li/.config/app.tickwell.Tickwell/settings.json.damaged";
    }
    void aReplacedSettingsFilesPathWrapsAtItsSeparators()
    {
        QFETCH(QString, path);
        ViewScene s;
        s.show();
        const QString message = localizedText(QStringLiteral("settings_file.replaced.kept"), {appDisplayName(), path});
        s.setPending([&](AppModel::PendingState &p) {
            p.settingsReset = AppModel::Notice{localizedText(QStringLiteral("settings_file.replaced.title")), message};
        });
        QMessageBox *box = s.messageBox();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // QMessageBox itself gives the label with its informative text this object name.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(label);
        // The word joiners that steer the wrapping belong in the laid-out document and must not
        // leak into the label's text property.
        QCOMPARE(label->text(), message);

        const QStringList lines = laidOutLines(*label);
        // Beyond showing that the layout loses nothing, this makes the summed line lengths valid
        // offsets into the message, which the loop below builds on.
        QCOMPARE(lines.join(QString()), message);
        const qsizetype pathStart = message.indexOf(path);
        const qsizetype pathEnd = pathStart + path.size();
        // Runs along as the offset in the message at which the current line ends. Ends up to
        // pathStart or from pathEnd on break nothing inside the path. In the short path, a line
        // ending with "/home/li/.config/" gives breakAt 17, and path.at(16) is the "/". A breakAt
        // of 1 would leave the leading "/" alone on its line.
        qsizetype lineEnd = 0;
        int breaksInPath = 0;
        for (const QString &line : lines) {
            lineEnd += line.size();
            if (lineEnd <= pathStart || lineEnd >= pathEnd)
                continue;
            ++breaksInPath;
            const qsizetype breakAt = lineEnd - pathStart;
            QVERIFY2(breakAt > 1 && path.at(breakAt - 1) == QLatin1Char('/'), qPrintable(lines.join(QLatin1Char('|'))));
        }
        // Names kept whole still fit the label: nothing runs past its edge.
        const QTextDocument *document = label->findChild<QTextDocument *>();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i)
                QVERIFY2(block.layout()->lineAt(i).naturalTextWidth() <= label->contentsRect().width(),
                         qPrintable(lines.at(i)));
        }
        // Without a break inside the path the loop above has checked nothing, so a message box
        // wide enough for the whole path must not count as a pass.
        QVERIFY2(breaksInPath > 0, "the path fits on one line: the alert is too wide to show its wrapping");

        // characterCount() includes the closing paragraph separator, so one less selects the whole
        // text.
        label->setSelection(0, document->characterCount() - 1);
        // Emptied first, so that text copied earlier cannot make the comparison pass. What the
        // label copies has to be free of the word joiners in its document.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(label, QKeySequence::Copy);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), message);
        finish(box);
    }

    void theModelsAlertsShowInOneWindowOnly_data()
    {
        // The model's alerts belong to the main window while it shows, and to the panel only while
        // the main window is hidden, so the same alert does not come up twice.
        QTest::addColumn<ContentPresentation>("presentation");
        QTest::addColumn<bool>("mainWindowVisible");
        QTest::addColumn<bool>("shows");
        QTest::newRow("main window, visible") << ContentPresentation::mainWindow << true << true;
        QTest::newRow("panel, main window visible") << ContentPresentation::dayPanel << true << false;
        QTest::newRow("panel, main window hidden") << ContentPresentation::dayPanel << false << true;
    }

    void theModelsAlertsShowInOneWindowOnly()
    {
        QFETCH(ContentPresentation, presentation);
        QFETCH(bool, mainWindowVisible);
        QFETCH(bool, shows);
        ViewScene s;
        s.mainWindowVisible = mainWindowVisible;
        s.show(presentation);
        s.setPending([](AppModel::PendingState &p) { p.errorMessage = QStringLiteral("failed"); });
        QCOMPARE(bool(s.messageBox()), shows);
        if (shows)
            finish(s.messageBox());
    }

    void onboardingIgnoresEscapeAndComesBeforeAnError()
    {
        ViewScene s;
        s.onboardingPending = true;
        s.show();
        s.setPending([](AppModel::PendingState &p) { p.errorMessage = QStringLiteral("failed"); });
        QDialog *onboarding = s.view->currentDialog();
        QVERIFY(onboarding);
        QCOMPARE(onboarding->objectName(), QStringLiteral("test.onboarding"));
        QTest::keyClick(onboarding, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(onboarding->isVisible());
        QCOMPARE(s.view->currentDialog(), onboarding);

        // Turned off before the dialog closes, so that the view, choosing what to show next, finds
        // the error and not the onboarding again.
        s.onboardingPending = false;
        onboarding->accept();
        QApplication::processEvents();
        QApplication::processEvents();
        QCOMPARE(s.view->currentDialogKind(), ContentDialog::error);
        finish(s.view->currentDialog());
    }

    void tabFollowsTheWindowFromTopToBottom_data()
    {
        QTest::addColumn<MainWindowViewMode>("mode");
        QTest::addColumn<bool>("entries");
        QTest::newRow("day with entries") << MainWindowViewMode::day << true;
        QTest::newRow("empty day") << MainWindowViewMode::day << false;
        QTest::newRow("week") << MainWindowViewMode::week << true;
        QTest::newRow("month") << MainWindowViewMode::month << true;
    }

    // Rows, the week page and its hours button are made after the bottom bar; Tab still goes from
    // the header through the strip and the view to the bottom bar, and Shift+Tab back.
    void tabFollowsTheWindowFromTopToBottom()
    {
        QFETCH(MainWindowViewMode, mode);
        QFETCH(bool, entries);

        ViewScene s;
        if (entries) {
            s.day.entry(DayScene::at(9), 3600);
            s.day.entry(DayScene::at(11), 1800);
        }
        ContentViewServices with = s.services();
        with.weekStrip = [](MenuContentModel &content, QWidget *parent) {
            return new WeekStripView(content.app(), parent);
        };
        // Unlike the page from services(), this one also holds a button that takes the focus, so
        // the week has a stop of its own between the strip and the bottom bar.
        with.weekContent = [](MenuContentModel &, QWidget *parent) {
            auto *body = new QWidget(parent);
            (new QPushButton(QStringLiteral("block"), body))->setObjectName(QStringLiteral("test.block"));
            return ContentViewServices::WeekParts{body, new QPushButton(QStringLiteral("h"), body)};
        };
        MenuContentView &view = s.show(ContentPresentation::mainWindow, std::move(with));
        // For the day rows this asks for the mode already active, and the waits after it pass at
        // once.
        view.model().requestViewMode(mode);
        QTRY_COMPARE(view.model().activeViewMode(), mode);
        QTRY_VERIFY(!view.model().isTransitioning());
        s.day.entry(DayScene::at(13), 600); // a row made after everything else
        QApplication::processEvents();

        QList<QWidget *> shown;
        for (QWidget *widget : s.window.findChildren<QWidget *>()) {
            // Collects the stops that Tab should reach. A widget with a focus proxy passes the
            // focus on and never holds it, and findChildren() also returns popups and dialogs
            // parented here, which the window() test leaves out.
            if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isVisible()
                && widget->isEnabled() && widget->window() == &s.window)
                shown << widget;
        }
        const auto place = [&s](QWidget *widget) { return QRect(widget->mapTo(&s.window, QPoint()), widget->size()); };
        // Above-below first; side by side (overlapping rows, or a row and its own button) left to right.
        const auto readsBefore = [](const QRect &a, const QRect &b) {
            // QRect::bottom() is the last row inside: a widget 40 high at y 100 ends at 139, so
            // one that starts at 140 counts as below it although they touch. Only a real overlap
            // in height gets as far as comparing the left edges.
            if (a.bottom() < b.top())
                return true;
            if (b.bottom() < a.top())
                return false;
            // With equal left edges the containing rectangle goes first, so a row comes before a
            // button flush with its left side.
            return a.left() < b.left() || (a.left() == b.left() && a.contains(b));
        };
        // Sorting by the top edge alone is enough, because only the first element's place matters,
        // as the start of the walk. The rest is compared as a set and by count.
        std::sort(shown.begin(), shown.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(&s.window, QPoint()).y() < b->mapTo(&s.window, QPoint()).y();
        });
        QVERIFY(shown.size() > 4);
        const auto describe = [&place](QWidget *widget) {
            const QRect r = place(widget);
            return QStringLiteral("%1 \"%2\" at (%3,%4 %5x%6)")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName())
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };

        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            shown.first()->setFocus(Qt::OtherFocusReason);
            QList<QWidget *> walk{shown.first()};
            // With 6 stops, five presses add the others and the sixth returns to the start and
            // ends the loop with 6 entries. A walk that never comes back is cut off after 7
            // presses with 8 entries, and the size check fails.
            for (int press = 0; press <= shown.size(); ++press) {
                QTest::keyClick(QApplication::focusWidget(), key);
                if (QApplication::focusWidget() == walk.first())
                    break;
                walk << QApplication::focusWidget();
            }
            // From a in the cycle a, b, c, d, Shift+Tab visits a, d, c, b. Reversing all but the
            // first gives a, b, c, d, so one check serves both directions.
            if (key == Qt::Key_Backtab)
                std::reverse(walk.begin() + 1, walk.end());
            QStringList order;
            for (QWidget *widget : std::as_const(walk))
                order << describe(widget);
            // The sets show that no stop is missing and none is foreign; the count below adds that
            // none was visited twice, which a set would hide.
            QCOMPARE(QSet<QWidget *>(walk.begin(), walk.end()), QSet<QWidget *>(shown.begin(), shown.end()));
            QCOMPARE(walk.size(), shown.size());
            // The cycle read from its top-left stop.
            const auto first = std::min_element(
                walk.begin(), walk.end(), [&](QWidget *a, QWidget *b) { return readsBefore(place(a), place(b)); });
            // Where a cycle starts is arbitrary. Turned so that the first stop in reading order
            // leads, its one jump back up runs from the last entry to the first, which the loop of
            // neighbours does not look at.
            std::rotate(walk.begin(), first, walk.end());
            for (qsizetype i = 1; i < walk.size(); ++i) {
                if (!readsBefore(place(walk[i - 1]), place(walk[i])))
                    QFAIL(qPrintable(QStringLiteral("%1 comes after %2 by %3; the walk: %4")
                                         .arg(describe(walk[i]), describe(walk[i - 1]),
                                              key == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"),
                                              order.join(QStringLiteral("; ")))));
            }
        }
    }
};

// The .moc include after this holds the meta-object code that a Q_OBJECT class defined in a source
// file needs; without it the test slots could not be found and called by name.
TICKWELL_TEST(MenuContentViewTest)
#include "MenuContentViewTest.moc"
