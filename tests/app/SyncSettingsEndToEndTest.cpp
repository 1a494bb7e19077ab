/*
 * Connects a profile to a sync provider by mouse and keys in the settings window, with in-process
 * fakes standing for Harvest and for the user's own server. The scene owns the store and the
 * model, and Window puts a SyncModel and the settings view on top of them for one test. A click
 * starts work that ends later, so the tests poll for the next control or dialog before they go on.
 * Each ends by comparing the scene's store with what the fake server holds.
 */
#include "BackupServiceScene.h"
#include "FakeHarvestServer.h"
#include "FakeSyncServer.h"
#include "TestRegistry.h"
#include "app/HarvestAPITokenCheck.h"
#include "model/StoredClient.h"
#include "platform/SettableColorSchemeSource.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "ui/settings/ConnectConfirmationDialog.h"
#include "ui/settings/InitialImportSheet.h"
#include "ui/settings/SettingsTabFactories.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SyncSettingsView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Kinds = QList<SyncProviderKind>;

// A model on a store file with the real backup service, its sync model with the factories given,
// and the settings window over it showing the sync tab.
struct Window {
    // The check may be null, as in the own-server test. The model gets its services, sync model
    // and colour scheme before the view is built, because the view is created from that model.
    Window(BackupServiceScene &on, SyncProviderFactories factories, const HarvestTokenCheck *check,
           const Kinds &enabled)
        : scene(on), sync(on.app.model, std::move(factories), check)
    {
        // The services are copied, changed in one field and set again, so the other services of
        // the scene stay as they were.
        AppModelServices services = scene.app.model.services();
        services.backups = &scene.service;
        scene.app.model.setServices(services);
        scene.app.model.setSync(&sync);
        scene.app.model.setColorSchemeSource(&desktop);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        bindThemeRoot(window.get(), manager);
        SettingsTabFactories tabs;
        // The list of kinds is captured by value because the factory outlives the constructor's
        // parameter; the captured this ties the factory to a Window that stays where it was built.
        tabs.set(SettingsTab::sync, [this, enabled](AppModel &model) {
            return new SyncSettingsView(model, sync,
                                        [enabled](SyncProviderKind kind) { return enabled.contains(kind); });
        });
        // The tab is chosen in the model before the view exists, so the view comes up on it.
        scene.app.model.openSettings(SettingsTab::sync);
        view = new SettingsView(scene.app.model, tabs, &sync);
        layout->addWidget(view);
        window->resize(540, 680);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the settings window did not become active");
    }
    // The widgets go first, while the sync model they were given still exists; then the model
    // drops its pointer, before the sync member is destroyed.
    ~Window()
    {
        window.reset();
        scene.app.model.setSync(nullptr);
    }

    // Gives null while no such child exists, which lets callers poll with it until a page has been
    // built.
    template <typename Widget = QWidget>
    Widget *find(const QString &name) const
    {
        return window->findChild<Widget *>(name);
    }
    void click(const QString &name) const
    {
        // A mouse click on a hidden or disabled button would have no effect and surface only as a
        // later timeout; this check fails at once with the button's name.
        auto *button = find<QAbstractButton>(name);
        QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(const QString &field, const QString &text) const
    {
        auto *edit = find<QLineEdit>(field);
        QVERIFY2(edit, qPrintable(field));
        // Keys are added to whatever text the field already holds; nothing is cleared first.
        QTest::keyClicks(edit, text);
    }

    BackupServiceScene &scene;
    // Members are built in this order and destroyed in reverse: the scene reference must come
    // first because the theme manager's initializer reads it, and the window is declared after all
    // that its widgets use.
    SyncModel sync;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager manager{scene.app.prefs, scene.app.model, true};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window, which became its parent through the layout.
    SettingsView *view = nullptr;
};

// Searches the application's top-level widgets, not the settings window, and skips boxes that are
// hidden.
QMessageBox *openBox(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->objectName() == name && box->isVisible())
            return box;
    }
    return nullptr;
}

// One saved client is enough to make the store count as holding data. The Harvest test later looks
// for the name "Mine", and the own-server test expects exactly one client record.
void addClient(StoreContext &context)
{
    context.insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
    context.save();
}

} // namespace

class SyncSettingsEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    // Token, Continue, Connect; an empty store connects at once, a store with data is erased after
    // a safety copy on disk. The sheet shows the import to its end; the store then equals Harvest.
    void harvestFromTheSettingsWindow_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::newRow("empty store") << false;
        QTest::newRow("store with data, erased") << true;
    }
    void harvestFromTheSettingsWindow()
    {
        QFETCH(bool, withData);
        BackupServiceScene scene;
        if (withData)
            addClient(scene.context());
        FakeHarvestServer harvest;
        // The ids tie the data together: both entries below refer to project 10 and task 20 of
        // this assignment.
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        harvest.addEntry(harvest.entry(10, 20, QStringLiteral("2025-06-10"), QStringLiteral("9:00am"),
                                       QStringLiteral("10:30am"), QStringLiteral("Plan")));
        harvest.addEntry(harvest.entry(10, 20, QStringLiteral("2025-06-11"), QStringLiteral("1:00pm"),
                                       QStringLiteral("2:00pm"), QStringLiteral("Review")));
        // The session, the API and the token check are declared before the Window, so they outlive
        // the provider and the view that use them.
        QNetworkAccessManager session;
        const HarvestAPI api = harvest.makeAPI(&session);
        const HarvestAPITokenCheck check(api);
        Window w(scene, {{SyncProviderKind::harvest, HarvestSyncProvider::factory(api)}}, &check,
                 {SyncProviderKind::harvest});

        w.click(QStringLiteral("sync.setup.continue"));
        QTRY_VERIFY(w.find(QStringLiteral("harvest.token")));
        w.type(QStringLiteral("harvest.token"), harvest.token);
        w.click(QStringLiteral("harvest.checkToken"));
        QTRY_VERIFY(w.find(QStringLiteral("harvest.connect")));
        w.click(QStringLiteral("harvest.connect"));
        // The question about local data is expected only for the store with data; the empty store
        // goes straight on to the import.
        if (withData) {
            QTRY_VERIFY(openBox(QStringLiteral("harvest.localData")));
            openBox(QStringLiteral("harvest.localData"))
                ->findChild<QPushButton *>(QStringLiteral("harvest.localData.erase"))
                ->click();
        }

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InitialImportSheet *>(w.view->dialog()), 10000);
        auto *sheet = qobject_cast<InitialImportSheet *>(w.view->dialog());
        QCOMPARE(sheet->parentWidget(), w.window.get());
        // The sheet offers its Done button only once the import has ended, so a non-null button is
        // the sign to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->button(InitialImportSheetModel::Button::done), 10000);
        QTest::mouseClick(sheet->button(InitialImportSheetModel::Button::done), Qt::LeftButton);
        QTRY_VERIFY(!w.view->dialog());
        QTRY_VERIFY(w.find(QStringLiteral("harvest.syncNow")) && w.find(QStringLiteral("harvest.syncNow"))->isVisible());

        // The fake's entries carry clock times without a zone, so the comparison needs one to
        // match them with stored moments.
        const QStringList differences =
            harvest.differencesFrom(scene.context(), scene.activeID(), QTimeZone("Europe/Berlin"));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
        // Zero in both rows: the client was never there, or it was erased before the import.
        QCOMPARE(scene.context().fetchCount<StoredClient>(FetchDescriptor(field("name") == QStringLiteral("Mine"))),
                 0);
        // Only erasing data leaves a safety copy: one file for the store with data, none for the
        // empty one.
        QCOMPARE(BackupServiceScene::filesIn(scene.safetyFolder()).size(), withData ? 1 : 0);
    }

    // An address and token to a server, a store with data: the question over the window, Keep,
    // connected, and the server holds what the store holds.
    void ownServerFromTheSettingsWindow()
    {
        BackupServiceScene scene;
        addClient(scene.context());
        FakeSyncServer server;
        QNetworkAccessManager session;
        TevraServerSyncProvider::Options options;
        options.session = &session;
        // No token check is passed, since Harvest is not among the providers here.
        Window w(scene, {{SyncProviderKind::tevraServer, TevraServerSyncProvider::factory(options)}}, nullptr,
                 {SyncProviderKind::tevraServer});

        w.type(QStringLiteral("sync.serverURL"), server.baseURL().toString());
        w.type(QStringLiteral("sync.token"), server.token);
        w.click(QStringLiteral("sync.connect"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ConnectConfirmationDialog *>(w.view->dialog()), 10000);
        auto *question = qobject_cast<ConnectConfirmationDialog *>(w.view->dialog());
        QCOMPARE(question->parentWidget(), w.window.get());
        // Keep leaves the local client in place, so it has to reach the server: from no client
        // records to one.
        QTest::mouseClick(question->button(ConnectConfirmation::Answer::keep), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(w.sync.provider().isConnected(), 10000);
        QTRY_VERIFY(w.find(QStringLiteral("sync.role")) && w.find(QStringLiteral("sync.role"))->isVisible());
        // Both conditions are needed: an idle provider may not have begun its first pass, and the
        // record can arrive while a pass is still running.
        QTRY_VERIFY_WITH_TIMEOUT(!w.sync.provider().isSyncing() && server.recordCount(QStringLiteral("client")) == 1,
                                 10000);
        // Compared with an empty list rather than tested for emptiness, so a failure prints
        // differences.
        QCOMPARE(server.differences(scene.context()), QStringList());
    }
};

TICKWELL_TEST(SyncSettingsEndToEndTest)
#include "SyncSettingsEndToEndTest.moc"
