#include "DayScene.h"
#include "TestRegistry.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/theme/ThemedButton.h"

#include <QTest>

// The idle question's dialog wired to the model.
class IdleQuestionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void answerClosesTheDialog()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        QCOMPARE(dialog.width(), IdleQuestionDialog::fixedWidth);
        dialog.show();
        auto *discard = dialog.findChild<ThemedButton *>(QStringLiteral("idle.untracked"));
        QVERIFY(discard);
        QVERIFY(dialog.findChild<ThemedButton *>(QStringLiteral("idle.stillWorking")));
        QVERIFY(dialog.findChild<ThemedButton *>(QStringLiteral("idle.break")));
        discard->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!entry->isRunning());
        QVERIFY(!scene.model().pending().idle);
    }

    void refusedAnswerKeepsTheDialogWithItsReason()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        // The provider protects the entry only after the question was built.
        scene.f.provider().notEditable.insert(SyncRecordReference{SyncRecordKind::entry, entry->id()});
        dialog.findChild<ThemedButton *>(QStringLiteral("idle.break"))->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.refusalText().isEmpty());
        QVERIFY(entry->isRunning());
        QVERIFY(scene.model().pending().idle);
    }

    void escapeKeepsTheTime()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(entry->isRunning());
        QVERIFY(!scene.model().pending().idle);
    }
};

TICKWELL_TEST(IdleQuestionDialogTest)
#include "IdleQuestionDialogTest.moc"
