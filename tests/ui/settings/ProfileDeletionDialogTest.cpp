/*
 * Tests a profile deletion dialog around a deletion that the test can hold open. Clicking delete
 * starts a coroutine that waits for the release signal; the test inspects the dialog in that
 * state, emits release, and sees the dialog close on success or recover on failure. The deleter is
 * declared before the dialog in each test because the coroutine uses it.
 */
#include "AwaitTask.h"
#include "TestRegistry.h"
#include "ui/settings/ProfileDeletionDialog.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local, {}, std::nullopt};

// A deletion that waits for `release`, then answers `result`.
struct HeldDeleter : QObject {
    Q_OBJECT

public:
    // Read only after the wait, so a test may set it at any time before release. Left at false,
    // the deletion fails.
    bool result = false;
    int calls = 0;

    ProfileDeletion *make()
    {
        // The lambda captures this, so the deleter must outlive the deletion. Calls are counted
        // before the wait, so the count tells of deletions started, not finished.
        return new ProfileDeletion(work, [this](QUuid, bool) -> QCoro::Task<bool> {
            ++calls;
            co_await qCoro(this, &HeldDeleter::release);
            co_return result;
        });
    }

signals:
    void release();
};

} // namespace

class ProfileDeletionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void escapeCancelsWhenReadyOnly()
    {
        HeldDeleter deleter;
        ProfileDeletionDialog dialog(deleter.make());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.width(), ProfileDeletionDialog::fixedWidth);
        dialog.deleteButton()->click();
        QVERIFY(!dialog.deleteButton()->isEnabled());
        QVERIFY(!dialog.backupsToggle()->isEnabled());
        // While the deletion runs, neither Escape nor close() may dismiss the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        QVERIFY(dialog.isVisible());
        emit deleter.release();
        // The held deletion answers false, so the dialog stays, shows its error and can be used
        // again. Only now does Escape reject it.
        QTRY_VERIFY(dialog.deleteButton()->isEnabled());
        QVERIFY(dialog.errorLabel()->isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void returnNeverDeletes()
    {
        HeldDeleter deleter;
        ProfileDeletionDialog dialog(deleter.make());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.deleteButton()->setFocus();
        // Return goes to the focused delete button itself and must still do nothing. Space on the
        // same button then starts the deletion, which shows that the button was working all along.
        QTest::keyClick(dialog.deleteButton(), Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        QCOMPARE(deleter.calls, 0);
        QTest::keyClick(dialog.deleteButton(), Qt::Key_Space);
        QCOMPARE(deleter.calls, 1);
        emit deleter.release();
    }

    void aSuccessCloses()
    {
        HeldDeleter deleter;
        deleter.result = true;
        ProfileDeletionDialog dialog(deleter.make());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The backup choice is made before the delete click, because the toggle is disabled once a
        // deletion runs.
        dialog.backupsToggle()->click();
        QVERIFY(dialog.deletion().deletesBackups());
        dialog.deleteButton()->click();
        emit deleter.release();
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void theSheetMayBeDestroyedWhileDeleting()
    {
        HeldDeleter deleter;
        deleter.result = true;
        QPointer<ProfileDeletionDialog> dialog = new ProfileDeletionDialog(deleter.make());
        dialog->show();
        dialog->deleteButton()->click();
        // The dialog goes while the coroutine is still suspended. Releasing it afterwards must not
        // touch the destroyed dialog, and the short wait lets any late event run before the test
        // ends.
        delete dialog;
        emit deleter.release();
        QTest::qWait(10);
        QCOMPARE(deleter.calls, 1);
    }
};

TICKWELL_TEST(ProfileDeletionDialogTest)
#include "ProfileDeletionDialogTest.moc"
