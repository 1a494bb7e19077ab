/*
 * Checks the split between read, which answers at once from a cache in memory, and load, write and
 * readFromKeychain, which go to the keychain as tasks. FakeKeychain lets a test change items
 * behind the cache, lock them, or hold jobs and release them in a chosen order, which makes races
 * repeatable. The cache may change only once the keychain has answered, and a late answer must not
 * undo a newer one.
 */
#include "AwaitTask.h"
#include "FakeKeychain.h"
#include "TestRegistry.h"
#include "platform/MemoryCredentialStore.h"

#include <QTest>

namespace {

const QString service = QStringLiteral("com.marovane.tick-well.sync");
const QString account = QStringLiteral("api-token.6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
// Differs from account in a single digit, so a loose match would show.
const QString absentAccount = QStringLiteral("api-token.6BA7B811-9DAD-11D1-80B4-00C04FD430C8");

} // namespace

class CredentialStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAnswerFromWhatWasLoaded()
    {
        FakeKeychain keychain;
        keychain.items.insert({service, account}, QStringLiteral("token"));
        // The item exists but was not loaded, so the cache has nothing to say.
        QVERIFY(!keychain.read(service, account));
        awaitTask(keychain.load({{service, account}, {service, absentAccount}}));
        QCOMPARE(keychain.reads, 2);
        QCOMPARE(keychain.read(service, account), std::optional(QStringLiteral("token")));
        QVERIFY(!keychain.read(service, absentAccount));

        // Replaces the item without the cache knowing: read keeps its old answer, while
        // readFromKeychain sees the new one.
        keychain.items.insert({service, account}, QStringLiteral("changed elsewhere"));
        QCOMPARE(keychain.read(service, account), std::optional(QStringLiteral("token")));
        QCOMPARE(awaitTask(keychain.readFromKeychain(service, account)),
                 std::optional(QStringLiteral("changed elsewhere")));
    }

    void aLockedKeychainKeepsWhatIsKnown()
    {
        FakeKeychain keychain;
        awaitTask(keychain.write(QStringLiteral("token"), service, account));
        // A failed read must not be taken for a missing item, or loading from a locked keychain
        // would wipe the cached token.
        keychain.locked = true;
        awaitTask(keychain.load({{service, account}, {service, absentAccount}}));
        QCOMPARE(keychain.read(service, account), std::optional(QStringLiteral("token")));
        QVERIFY(!keychain.read(service, absentAccount));
    }

    void theCacheFollowsTheKeychainOnlyOnceItAnswered()
    {
        FakeKeychain keychain;
        awaitTask(keychain.write(QStringLiteral("old"), service, account));
        keychain.holdJobs = true;
        // A write deletes the old item and then adds the new one; the hold stops it between the
        // two.
        auto write = keychain.write(QStringLiteral("new"), service, account);
        QVERIFY(!keychain.items.contains({service, account})); // deleted, not yet answered
        QCOMPARE(keychain.read(service, account), std::optional(QStringLiteral("old")));
        // Cleared before the release, so that the add following the delete is not held in its
        // turn.
        keychain.holdJobs = false;
        keychain.releaseJobs();
        QCOMPARE(awaitTask(std::move(write)), 0);
        QCOMPARE(keychain.read(service, account), std::optional(QStringLiteral("new")));
    }

    void aLoadAnsweredLateDoesNotUndoAWrite()
    {
        FakeKeychain keychain;
        keychain.items.insert({service, account}, QStringLiteral("old"));
        keychain.holdJobs = true;
        auto load = keychain.load({{service, account}});
        auto write = keychain.write(QStringLiteral("new"), service, account);
        // One job is the load's, which has already picked up the old value, the other the write's.
        QCOMPARE(keychain.pendingJobs(), 2);
        keychain.holdJobs = false;
        keychain.releaseLatestJob(); // the write ends first
        QCOMPARE(awaitTask(std::move(write)), 0);
        keychain.releaseJobs(); // then the load's answer, read before the write, arrives
        awaitTask(std::move(load));
        QCOMPARE(keychain.read(service, account), std::optional(QStringLiteral("new")));
    }

    void aRefusedAddLeavesNoStaleValue()
    {
        MemoryCredentialStore store;
        QCOMPARE(awaitTask(store.write(QStringLiteral("old"), service, account)), 0);
        store.failWrites = true;
        // The old item is gone by the time the add fails, so the cache must forget it too instead
        // of offering a token the store no longer has.
        QVERIFY(awaitTask(store.write(QStringLiteral("new"), service, account)) != 0);
        QVERIFY(!store.read(service, account));
        QVERIFY(!awaitTask(store.readFromKeychain(service, account)));
    }
};

TICKWELL_TEST(CredentialStoreTest)
#include "CredentialStoreTest.moc"
