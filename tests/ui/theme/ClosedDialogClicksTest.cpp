#include "TestRegistry.h"
#include "ui/settings/DataSettingsAlerts.h"
#include "ui/settings/SyncAlert.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/theme/ClosedDialogClicks.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

enum class Kind { syncStartFresh, restoreConfirmation, restoreSummary, about };

} // namespace

Q_DECLARE_METATYPE(Kind)

// An answer double-clicked: the first click answers and closes the dialog, the second reaches its
// window after it closed, which the toolkit still hands to the button under it. Every dialog answers
// once, whoever made it.
class ClosedDialogClicksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ClosedDialogClicks::install(); }

    void aDoubleClickedAnswerCountsOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("a sync question's Start fresh") << Kind::syncStartFresh;
        QTest::newRow("the data tab's restore confirmation") << Kind::restoreConfirmation;
        QTest::newRow("the restore summary's OK") << Kind::restoreSummary;
        QTest::newRow("About's Close") << Kind::about;
    }

    void aDoubleClickedAnswerCountsOnce()
    {
        QFETCH(Kind, kind);
        QWidget owner;
        owner.resize(640, 480);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        int answers = 0;
        QPointer<QMessageBox> box;
        QAbstractButton *answer = nullptr;
        switch (kind) {
        case Kind::syncStartFresh:
            box = SyncAlert::make(&owner, QStringLiteral("sync.question"), QStringLiteral("Start fresh?"),
                                  QStringLiteral("The server's data replaces what is here."),
                                  {{QStringLiteral("Cancel"), QMessageBox::RejectRole, QStringLiteral("sync.cancel")},
                                   {QStringLiteral("Start Fresh"), QMessageBox::DestructiveRole,
                                    QStringLiteral("sync.startFresh")}});
            SyncAlert::open(box, [&answers](int) { ++answers; });
            answer = box->findChild<QAbstractButton *>(QStringLiteral("sync.startFresh"));
            break;
        case Kind::restoreConfirmation:
            box = DataSettingsAlerts::makeRestoreConfirmation(QStringLiteral("Replace everything?"), &owner).release();
            answer = box->findChild<QAbstractButton *>(QStringLiteral("settings.data.restore.action"));
            break;
        case Kind::restoreSummary:
            box = DataSettingsAlerts::makeRestoreComplete(QStringLiteral("3 entries"), &owner).release();
            answer = box->defaultButton();
            break;
        case Kind::about:
            box = ShellAlerts::makeAbout(&owner).release();
            answer = box->button(QMessageBox::Close);
            break;
        }
        QVERIFY(box);
        QVERIFY(answer);
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (kind != Kind::syncStartFresh) {
            connect(box, &QDialog::finished, &owner, [&answers] { ++answers; });
            box->open();
        }
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QSignalSpy clicked(box.data(), &QMessageBox::buttonClicked);
        QTest::mouseDClick(box->windowHandle(), Qt::LeftButton, {}, answer->mapTo(box, answer->rect().center()));
        QCOMPARE(answers, 1);
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!box || !box->isVisible());
    }

    // Only a hidden dialog drops clicks: one shown again after it closed is answered by a click.
    void aDialogShownAgainTakesClicks()
    {
        QWidget owner;
        owner.resize(640, 480);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        const auto box = DataSettingsAlerts::makeRestoreConfirmation(QStringLiteral("Replace everything?"), &owner);
        auto *action = box->findChild<QAbstractButton *>(QStringLiteral("settings.data.restore.action"));
        QVERIFY(action);
        QSignalSpy answered(box.get(), &QDialog::finished);
        box->open();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        box->reject();
        QVERIFY(!box->isVisible());
        box->open();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, action->mapTo(box.get(), action->rect().center()));
        QCOMPARE(answered.size(), 2);
        QVERIFY(DataSettingsAlerts::confirmed(*box));
    }
};

TICKWELL_TEST(ClosedDialogClicksTest)
#include "ClosedDialogClicksTest.moc"
