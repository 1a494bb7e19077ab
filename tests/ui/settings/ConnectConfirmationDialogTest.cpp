/*
 * Drives the dialog that asks what to do with a pending server connection, and checks what each
 * answer leaves behind. Scene puts a pending connection into a real SyncModel and opens the dialog
 * on it; the tests then click, press keys or reload the provider. Results are read from the fake
 * keychain, the stored token and the test host, which records resets and the provider kind. The
 * dialog and the pending state go at once, while storing finishes later, so tests for stored
 * results wait and tests for cancelling first let queued events run.
 */
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "model/SyncConfig.h"
#include "sync/SyncModel.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "ui/settings/ConnectConfirmationDialog.h"
#include "ui/theme/ThemedButton.h"

#include <QPointer>
#include <QTest>

namespace {

using Answer = ConnectConfirmation::Answer;

// A sync model whose own-server provider holds a pending connection to a closed loopback port, so
// a completion stores the connection and its first sync fails at once without leaving the machine.
struct Scene {
    explicit Scene(bool allowKeep = true, bool fromLink = false, bool storeHasData = true)
    {
        // The host knows a single profile, still on the local provider, so a later kindSetTo shows
        // that the completion switched it.
        host.profileList = {
            StoreProfile{host.profileID, QStringLiteral("Mine"), SyncProviderKind::local, {}, std::nullopt}};
        sync = std::make_unique<SyncModel>(
            host, SyncProviderFactories{{SyncProviderKind::tevraServer, TevraServerSyncProvider::factory({})}},
            nullptr);
        // The model hands out its provider under a more general type; setPendingConnect needs the
        // concrete one.
        auto *provider = dynamic_cast<TevraServerSyncProvider *>(sync->tevraServerProvider());
        MeResponse identity;
        identity.organization.name = QStringLiteral("Acme");
        identity.role = QStringLiteral("admin");
        // The pending connection must be in place before the dialog is built, because the dialog
        // is given nothing but the model to learn about it from.
        provider->setPendingConnect(TevraServerSyncProvider::PendingConnect{
            QUrl(QStringLiteral("http://127.0.0.1:1/api")), QStringLiteral("secret"), identity, QStringLiteral("Acme"),
            QStringLiteral("admin"), allowKeep, fromLink, storeHasData});
        ownServer = provider;
        dialog = std::make_unique<ConnectConfirmationDialog>(*sync);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // The first sync a completion started ends before the host it reads goes.
    ~Scene()
    {
        // The dialog holds on to the model, so it goes first. The wait after it runs the event
        // loop, and no dialog should react during that time.
        dialog.reset();
        QTRY_VERIFY(!ownServer || (!ownServer->isConnecting() && !ownServer->isSyncing()));
    }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Reads through a new SyncConfig for the profile, so it sees what was stored and not what the
    // provider still holds in memory.
    bool stored() const { return SyncConfig{host.profileID}.token() == QStringLiteral("secret"); }

    // Members are built in this order and destroyed in reverse: the fake defaults and keychain are
    // in place before the host and the model, and outlive both.
    EphemeralDefaults defaults;
    FakeKeychain keychain;
    TestSyncHost host;
    std::unique_ptr<SyncModel> sync;
    // Turns null by itself if the model drops the provider, as a reload may do. The destructor's
    // wait then ends at once instead of reading a dead object.
    QPointer<TevraServerSyncProvider> ownServer;
    std::unique_ptr<ConnectConfirmationDialog> dialog;
};

} // namespace

// Lets Answer be a test data column and be read with QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class ConnectConfirmationDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Keep stores without clearing; both start-fresh answers and connect clear first.
    void eachButtonCompletesAsItSays_data()
    {
        QTest::addColumn<bool>("allowKeep");
        QTest::addColumn<bool>("fromLink");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("resets");
        QTest::newRow("keep") << true << false << Answer::keep << 0;
        QTest::newRow("start fresh instead") << true << false << Answer::startFresh << 1;
        QTest::newRow("start fresh") << false << false << Answer::startFresh << 1;
        // A link offers no keep button even though allowKeep is true here, so this row tells the
        // two flags apart.
        QTest::newRow("connect from a link") << true << true << Answer::connect << 1;
    }
    void eachButtonCompletesAsItSays()
    {
        QFETCH(bool, allowKeep);
        QFETCH(bool, fromLink);
        QFETCH(Answer, answer);
        QFETCH(int, resets);
        // The last argument is storeHasData: true for the first three rows and false for the link
        // row.
        Scene s(allowKeep, fromLink, !fromLink);
        QVERIFY(s.dialog->button(Answer::cancel));
        // For the link row this gives true && !true, so the keep button must be missing; for the
        // first two rows it must be there.
        QCOMPARE(s.dialog->button(Answer::keep) != nullptr, allowKeep && !fromLink);
        QTest::mouseClick(s.dialog->button(answer), Qt::LeftButton);
        // Hiding the dialog and ending the pending state happen within the click, so these are
        // checked without waiting. Storing is not, hence the QTRY macros below.
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(!s.sync->pendingServerConnection());
        QTRY_VERIFY(s.stored());
        QTRY_COMPARE(s.host.kindSetTo, std::optional(SyncProviderKind::tevraServer));
        // Read after the connection has been stored, so a reset made on the way there is counted.
        // Keep must leave the count at 0.
        QCOMPARE(s.host.resets, resets);
    }

    void escapeAndClosingCancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("closing the window") << false;
    }
    // Both ways out must count as cancel: the pending connection is dropped and neither token,
    // keychain item nor provider kind is written.
    void escapeAndClosingCancel()
    {
        QFETCH(bool, byEscape);
        Scene s;
        if (byEscape)
            QTest::keyClick(s.dialog.get(), Qt::Key_Escape);
        else
            s.dialog->close();
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(!s.sync->pendingServerConnection());
        // Gives a completion that was wrongly queued the chance to run, so that the checks below
        // would catch it.
        QCoreApplication::processEvents();
        QVERIFY(!s.stored());
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.host.kindSetTo, std::nullopt);
    }

    // Where nothing local is kept, Return cancels; where it is, Return keeps.
    void returnPressesTheDefault()
    {
        {
            // allowKeep is false here. The inner block ends this scene, with its fake keychain and
            // defaults, before the second one is built.
            Scene s(false);
            QTest::keyClick(s.dialog.get(), Qt::Key_Return);
            QVERIFY(!s.sync->pendingServerConnection());
            QCoreApplication::processEvents();
            QVERIFY(!s.stored());
        }
        Scene s(true);
        QTest::keyClick(s.dialog.get(), Qt::Key_Return);
        QTRY_VERIFY(s.stored());
        // Zero resets shows that Return chose keep, since start fresh would also have stored the
        // token but with one reset.
        QCOMPARE(s.host.resets, 0);
    }

    void closesWhenTheConnectionStopsPending()
    {
        Scene s;
        // The reload takes the pending connection away with no answer given. The dialog has to
        // close by itself, since its buttons would have nothing left to complete.
        s.sync->reloadProvider(false);
        QVERIFY(!s.dialog->isVisible());
        QVERIFY(s.keychain.items.isEmpty());
    }
};

TICKWELL_TEST(ConnectConfirmationDialogTest)
#include "ConnectConfirmationDialogTest.moc"
