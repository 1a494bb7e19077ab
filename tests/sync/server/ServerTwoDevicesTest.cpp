#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/store/Predicate.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

// A second device on the scene's server: a profile of its own, with its own store and device id.
struct SecondDevice {
    explicit SecondDevice(ServerSyncScene &scene)
    {
        scene.server.pairProfile(host.profileID);
        provider = std::make_shared<TevraServerSyncProvider>(host, ServerSyncScene::fastOptions(&scene.session));
    }
    StoreContext &context() const { return host.context(); }
    void save() { ServerSyncScene::saveLikeTheModel(context(), *provider); }
    void sync() { awaitTask(provider->performSync(true, false)); }
    std::shared_ptr<StoredEntry> entry(const QUuid &id) const
    {
        const auto found = context().fetch<StoredEntry>(FetchDescriptor(field("id") == id));
        return found.empty() ? nullptr : found.front();
    }

    TestSyncHost host;
    std::shared_ptr<TevraServerSyncProvider> provider;
};

// Both stores equal the server, with nothing left to push.
void verifyConverged(const ServerSyncScene &a, const SecondDevice &b)
{
    QCOMPARE(a.server.differences(a.context()), QStringList());
    QCOMPARE(a.server.differences(b.context()), QStringList());
    QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
    QCOMPARE(FakeSyncServer::dirtyRows(b.context()), QStringList());
}

} // namespace

class ServerTwoDevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void interleavedEditsConverge()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        QVERIFY(a.provider->deviceId() != b.provider->deviceId());

        const auto project = a.project(QStringLiteral("Shared"), a.client(QStringLiteral("Client")));
        const auto first = a.entry(QStringLiteral("first"), project);
        a.save();
        a.sync();
        b.sync();
        QCOMPARE(b.entry(first->id())->notes(), std::optional<QString>(QStringLiteral("first")));

        b.entry(first->id())->setNotes(QStringLiteral("first, from B"));
        const auto fromB =
            StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-04"), 1800, QStringLiteral("B's"));
        b.context().insert(fromB);
        b.save();
        const auto second = a.entry(QStringLiteral("second"), project);
        a.save();
        b.sync();
        a.sync();
        b.sync();
        verifyConverged(a, b);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 3);
        QCOMPARE(first->notes(), std::optional<QString>(QStringLiteral("first, from B")));
        QVERIFY(b.entry(second->id()));
    }

    void theLaterPusherWins()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto shared = a.entry(QStringLiteral("original"));
        a.save();
        a.sync();
        b.sync();

        shared->setNotes(QStringLiteral("A's edit"));
        a.save();
        b.entry(shared->id())->setNotes(QStringLiteral("B's edit"));
        b.save();
        a.sync();
        // B's push is refused (its base is old); the pull keeps B's values on A's revision.
        b.sync();
        QCOMPARE(b.entry(shared->id())->notes(), std::optional<QString>(QStringLiteral("B's edit")));
        b.sync();
        a.sync();
        verifyConverged(a, b);
        QCOMPARE(shared->notes(), std::optional<QString>(QStringLiteral("B's edit")));
    }

    void anEntryDeletedOnOneAndEditedOnTheOtherIsArchived()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto doomed = a.entry(QStringLiteral("doomed"));
        a.save();
        a.sync();
        b.sync();

        a.remove(doomed);
        b.entry(doomed->id())->setNotes(QStringLiteral("edited on B"));
        b.save();
        a.sync();
        b.sync();
        b.sync();
        verifyConverged(a, b);
        QCOMPARE(b.entry(doomed->id()), nullptr);
        const auto archived = b.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(archived.size(), size_t(1));
        QCOMPARE(archived.front()->reason(), EntryRecoveryReason::remoteDeletionWithLocalChanges);
        QCOMPARE(archived.front()->contents().notes, std::optional<QString>(QStringLiteral("edited on B")));
        QCOMPARE(a.context().fetchCount<StoredRecoverableEntry>(), 0);
    }
};

TICKWELL_TEST(ServerTwoDevicesTest)
#include "ServerTwoDevicesTest.moc"
