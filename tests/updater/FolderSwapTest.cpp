/*
 * Runs folder replacements on real temporary directories and compares tree hashes to see which
 * release ends up installed. A table drives one test through both ways of swapping, a single
 * exchange or a pair of renames, with a chosen step made to fail or the final check made to
 * refuse. A subclass of the swap's file operations injects the failure by counting steps, so each
 * row needs a fresh instance. A second test starts from the state a broken-off swap leaves, with
 * the old tree under its set-aside name, and expects the repair to bring it back.
 */
#include "TestRegistry.h"
#include "UpdaterScene.h"
#include "updater/FolderSwap.h"
#include "updater/UpdaterLog.h"

#include <QTest>

using namespace UpdaterScene;

namespace {

// Real file-system steps, except that the numbered one fails (before doing anything) and the
// exchange can be reported as unsupported.
class FailingOperations final : public FolderSwap::Operations
{
public:
    FailingOperations(int failingStep, bool exchangeSupported)
        : m_failingStep(failingStep), m_exchange(exchangeSupported)
    {
    }

    bool exchange(const QString &a, const QString &b, bool &unsupported) override
    {
        // Returning before fails() is called means an unsupported exchange uses up no step number:
        // in the rename rows step 1 is the first rename, not the attempted exchange.
        if (!m_exchange) {
            unsupported = true;
            return false;
        }
        // The assignment both returns false and clears the flag, so the caller can tell an
        // exchange that failed from one that is not supported.
        if (fails())
            return unsupported = false;
        return Operations::exchange(a, b, unsupported);
    }
    bool rename(const QString &from, const QString &to) override { return !fails() && Operations::rename(from, to); }
    bool removeTree(const QString &path) override { return !fails() && Operations::removeTree(path); }

private:
    // The first call makes the counter 1, so a failing step of 0 never matches. Exchanges, renames
    // and tree removals share this one counter.
    bool fails() { return ++m_step == m_failingStep; }

    int m_failingStep;
    bool m_exchange;
    int m_step = 0;
};

} // namespace

// The folder swap: at every step's failure the old tree stays installed, byte for byte.
class FolderSwapTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        UpdaterLog::setHandler([](const QString &) {});
    }
    void cleanup() { UpdaterLog::setHandler({}); }

    void failureKeepsOldTree_data()
    {
        QTest::addColumn<bool>("exchangeSupported");
        QTest::addColumn<int>("failingStep"); // 0: none
        QTest::addColumn<bool>("checkPasses");
        QTest::addColumn<bool>("installed");

        QTest::newRow("exchange: works") << true << 0 << true << true;
        QTest::newRow("exchange: exchange fails") << true << 1 << true << false;
        QTest::newRow("exchange: check fails") << true << 0 << false << false;
        QTest::newRow("renames: works") << false << 0 << true << true;
        QTest::newRow("renames: moving old aside fails") << false << 1 << true << false;
        // By step 2 the old tree has already been moved aside and has to be brought back. The
        // rename that does so counts as step 3 or later, so it is no longer made to fail.
        QTest::newRow("renames: moving new in fails") << false << 2 << true << false;
        QTest::newRow("renames: check fails") << false << 0 << false << false;
    }
    void failureKeepsOldTree()
    {
        QFETCH(bool, exchangeSupported);
        QFETCH(int, failingStep);
        QFETCH(bool, checkPasses);
        QFETCH(bool, installed);

        QTemporaryDir root;
        const QString install = root.filePath(QStringLiteral("Tickwell"));
        const QString replacement = root.filePath(QStringLiteral(".staging/Tickwell-1.1.0"));
        makeRelease(install, QStringLiteral("1.0.0"));
        makeRelease(replacement, QStringLiteral("1.1.0"));
        // Both hashes have to be taken before the swap, which moves the trees away from these
        // paths.
        const QByteArray oldTree = treeHash(install);
        const QByteArray newTree = treeHash(replacement);

        FailingOperations operations(failingStep, exchangeSupported);
        FolderSwap swap(operations, [checkPasses](const QString &) { return checkPasses; });
        const auto outcome = swap.replace(install, replacement);

        QCOMPARE(outcome == FolderSwap::Outcome::installed, installed);
        QCOMPARE(treeHash(install), installed ? newTree : oldTree);
        QVERIFY(!QFileInfo::exists(FolderSwap::previousFolder(install)));
        if (installed)
            QVERIFY(!QFileInfo::exists(replacement));
    }

    void repairsInterruptedSwap()
    {
        QTemporaryDir root;
        const QString install = root.filePath(QStringLiteral("Tickwell"));
        // The old release is created under the set-aside name and nothing at the install path,
        // which is how a swap stopped between its two renames looks.
        makeRelease(FolderSwap::previousFolder(install), QStringLiteral("1.0.0"));
        const QByteArray oldTree = treeHash(FolderSwap::previousFolder(install));
        FolderSwap::Operations operations;
        FolderSwap swap(operations, {});

        QVERIFY(swap.repairInterrupted(install));
        QCOMPARE(treeHash(install), oldTree);
        QVERIFY(!QFileInfo::exists(FolderSwap::previousFolder(install)));
        // With the install folder in place nothing is touched.
        QVERIFY(!swap.repairInterrupted(install));
    }
};

TICKWELL_TEST(FolderSwapTest)
#include "FolderSwapTest.moc"
