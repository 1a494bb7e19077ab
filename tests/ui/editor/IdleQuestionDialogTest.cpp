#include "DayScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/editor/QuestionKeyGuard.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QLabel>
#include <QTest>

namespace {

// The user has had the question on screen with the focus: keys answer it from now on.
void seenWithTheFocus(QWidget &dialog)
{
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    QTest::qWait(int(QuestionKeyGuard::settleMs) + 50);
}

} // namespace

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

    // Away 12:00-13:00, asked at 14:00; with the question on screen the timer's start is moved to
    // 12:30 (the editor from the tray, or a sync pull), which narrows the question to 12:30-13:00. The
    // dialog still on screen asks what an answer now does.
    void aStartMovedIntoTheTimeAwayShowsTheQuestionAsItNowStands()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        QVERIFY(scene.model().updateEntry(entry, entry->project(), nullptr, std::nullopt, DayScene::at(0),
                                          DayScene::at(12, 30), std::nullopt, false));
        const auto asked = scene.model().pending().idle;
        QVERIFY(asked);
        QCOMPARE(asked->idleStart, DayScene::at(12, 30));
        QVERIFY(dialog.isVisible());
        const IdleQuestion now(scene.model(), *asked);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("idle.duration"))->text(), now.durationText());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("idle.context"))->text(), now.contextText());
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
        // The reason fits in below the choices.
        const auto *refusal = dialog.findChild<QWidget *>(QStringLiteral("idle.refusal"));
        QCOMPARE(refusal->geometry().bottom() + 1 + 20, dialog.height());
    }

    // The disk is full when the user answers Discard: the dialog stays with the reason beside the
    // question, and once the disk has room the same button answers it.
    void failedSaveKeepsTheDialogToAnswerAgain()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        scene.model().commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        dialog.findChild<ThemedButton *>(QStringLiteral("idle.untracked"))->click();
        scene.model().commitPersistOverride = {};
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.refusalText().isEmpty());
        QVERIFY(entry->isRunning());
        dialog.findChild<ThemedButton *>(QStringLiteral("idle.untracked"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(!entry->isRunning(), "the answer given again did nothing: the time away stays as work");
        QCOMPARE(entry->endedAt(), std::optional(DayScene::at(12)));
    }

    void dialogIsAsTallAsItsContent_data()
    {
        QTest::addColumn<IdleEvent::Reason>("reason");
        QTest::newRow("idle: three choices") << IdleEvent::Reason::idle;
        QTest::newRow("overnight: one choice") << IdleEvent::Reason::overnight;
    }

    void dialogIsAsTallAsItsContent()
    {
        QFETCH(IdleEvent::Reason, reason);
        DayScene scene;
        scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), reason);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        // No slack between the parts: the last choice ends one inset above the bottom edge.
        const auto *discard = dialog.findChild<QWidget *>(QStringLiteral("idle.untracked"));
        QCOMPARE(discard->geometry().bottom() + 1 + 20, dialog.height());
        const auto *context = dialog.findChild<QWidget *>(QStringLiteral("idle.context"));
        const auto *duration = dialog.findChild<QWidget *>(QStringLiteral("idle.duration"));
        QCOMPARE(duration->y(), 20);
        QCOMPARE(context->y(), duration->geometry().bottom() + 1 + 2);
    }

    void escapeKeepsTheTime()
    {
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        seenWithTheFocus(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(entry->isRunning());
        QVERIFY(!scene.model().pending().idle);
    }

    // A key that arrives with the focus was typed for another window (a Return too many after
    // quick entry, a key for the application the user was in): it answers nothing. Once the user
    // has had the question with the focus, the same key answers it.
    void aKeyArrivingWithTheFocusAnswersNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void aKeyArrivingWithTheFocusAnswersNothing()
    {
        QFETCH(int, key);
        DayScene scene;
        const auto entry = scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle);
        dialog.show();
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        QWidget *focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(focused, Qt::Key(key));
        QVERIFY(dialog.isVisible());
        QVERIFY(scene.model().pending().idle);
        QVERIFY(entry->isRunning());

        // Looked away and back: the focus comes anew, and so does the moment.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QTest::qWait(int(QuestionKeyGuard::settleMs) + 50);
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key(key));
        QVERIFY(dialog.isVisible());

        QTest::qWait(int(QuestionKeyGuard::settleMs) + 50);
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!scene.model().pending().idle);
    }

    void dialogWearsTheThemeOfTheWindowItAsksOver()
    {
        DayScene scene;
        scene.running(DayScene::at(9));
        scene.model().presentIdleEvent(DayScene::at(12), DayScene::at(13), IdleEvent::Reason::idle);
        QWidget window;
        applyThemeRoot(&window, Theme::defaultTheme());
        IdleQuestionDialog dialog(scene.model(), *scene.model().pending().idle, &window);
        QCOMPARE(dialog.palette().color(QPalette::Window), Theme::defaultTheme().windowBackground());
    }
};

TICKWELL_TEST(IdleQuestionDialogTest)
#include "IdleQuestionDialogTest.moc"
