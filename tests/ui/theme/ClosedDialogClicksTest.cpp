#include "TestRegistry.h"
#include "ui/settings/DataSettingsAlerts.h"
#include "ui/settings/SyncAlert.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/theme/ClosedDialogClicks.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

namespace {

enum class Kind { syncStartFresh, restoreConfirmation, restoreSummary, about };

// What reaches a window beneath a question: every press, double click and key, with the key's name.
class InputRecorder : public QWidget
{
public:
    QStringList received;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        received << QStringLiteral("press %1").arg(int(event->button()));
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        received << QStringLiteral("double click %1").arg(int(event->button()));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        received << QStringLiteral("key %1%2")
                        .arg(QKeySequence(event->key()).toString(), event->isAutoRepeat() ? " repeated" : "");
    }
};

// A window filled with a recorder, and a question over it that is answered before each case.
struct QuestionOverRecorder {
    QWidget owner;
    InputRecorder *recorder = new InputRecorder;
    std::unique_ptr<QMessageBox> box;
    QAbstractButton *cancel = nullptr;

    QuestionOverRecorder()
    {
        owner.setGeometry(100, 100, 640, 480);
        recorder->setParent(&owner);
        recorder->setGeometry(owner.rect());
        recorder->setFocusPolicy(Qt::StrongFocus);
    }

    bool ask()
    {
        owner.show();
        if (!QTest::qWaitForWindowExposed(&owner))
            return false;
        recorder->setFocus();
        box = DataSettingsAlerts::makeRestoreConfirmation(QStringLiteral("Replace everything?"), &owner);
        cancel = box->button(QMessageBox::Cancel);
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::RejectRole)
                cancel = button;
        box->open();
        return cancel && QTest::qWaitForWindowExposed(box.get());
    }
};

int doubleClickInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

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

    // The second press of a double click that answered a question lands on the window beneath once
    // the question has closed: it is dropped there, with its double click. A press that is no such
    // second one (elsewhere, of another button, after the interval) is the user's own and goes through.
    void theSecondClickReachesNothingBeneath_data()
    {
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<Qt::MouseButton>("button");
        // From the first press to the second.
        QTest::addColumn<int>("betweenMs");
        QTest::addColumn<QStringList>("beneath");
        const QStringList nothing;
        const QStringList press{QStringLiteral("press 1")};
        const int fast = 120;
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        QTest::newRow("at the same place") << QPoint() << Qt::LeftButton << fast << nothing;
        QTest::newRow("within the double-click distance")
            << QPoint(distance, -distance) << Qt::LeftButton << fast << nothing;
        QTest::newRow("just within the interval")
            << QPoint() << Qt::LeftButton << doubleClickInterval() - 20 << nothing;
        QTest::newRow("a fast click on something else") << QPoint(0, 120) << Qt::LeftButton << fast << press;
        QTest::newRow("just past the double-click distance")
            << QPoint(distance + 1, 0) << Qt::LeftButton << fast << press;
        QTest::newRow("at the same place after the interval")
            << QPoint() << Qt::LeftButton << doubleClickInterval() + 50 << press;
        QTest::newRow("another button at the same place")
            << QPoint() << Qt::RightButton << fast << QStringList{QStringLiteral("press 2")};
    }

    void theSecondClickReachesNothingBeneath()
    {
        QFETCH(QPoint, moved);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, betweenMs);
        QFETCH(QStringList, beneath);
        QuestionOverRecorder scene;
        QVERIFY(scene.ask());
        QSignalSpy answered(scene.box.get(), &QDialog::finished);
        const int pressedMs = 40;
        const QPoint place = scene.cancel->mapToGlobal(scene.cancel->rect().center());
        QWindow *question = scene.box->windowHandle();
        QTest::mousePress(question, Qt::LeftButton, {}, question->mapFromGlobal(place), doubleClickInterval() + 50);
        QTest::mouseRelease(question, Qt::LeftButton, {}, question->mapFromGlobal(place), pressedMs);
        // The test's clock leaves a double-click interval after every release: the second press
        // comes `betweenMs` after the first, as the user's does.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        QCOMPARE(answered.size(), 1);
        QVERIFY(!scene.box->isVisible());

        QWindow *window = scene.owner.windowHandle();
        const QPoint second = window->mapFromGlobal(place + moved);
        QTest::mousePress(window, button, {}, second, betweenMs - pressedMs);
        QTest::mouseRelease(window, button, {}, second, pressedMs);
        QCOMPARE(scene.recorder->received, beneath);

        // Whatever came of the second click, the next one is the user's own.
        scene.recorder->received.clear();
        QTest::mouseClick(window, Qt::LeftButton, {}, second, doubleClickInterval() + 50);
        QCOMPARE(scene.recorder->received, QStringList{QStringLiteral("press 1")});
    }

    // A popup closed by a press outside it: that press only closed it, so the user's click that
    // follows at once at the same place is the user's own.
    void aClickRightAfterAPopupClosedByAPressOutsideItGoesThrough()
    {
        QuestionOverRecorder scene;
        scene.owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.owner));
        QDialog popup(&scene.owner, Qt::Popup);
        popup.setGeometry(QRect(scene.owner.geometry().topLeft() + QPoint(20, 20), QSize(120, 60)));
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        const QPoint outside = popup.geometry().bottomRight() + QPoint(80, 80);
        QWindow *shown = popup.windowHandle();
        QTest::mousePress(shown, Qt::LeftButton, {}, shown->mapFromGlobal(outside), doubleClickInterval() + 50);
        QTest::mouseRelease(shown, Qt::LeftButton, {}, shown->mapFromGlobal(outside), 40);
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        QTRY_VERIFY(!popup.isVisible());
        scene.recorder->received.clear();

        QWindow *window = scene.owner.windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(outside), 80);
        // The toolkit makes it a double click with the press that closed the popup.
        QCOMPARE(scene.recorder->received, QStringList{QStringLiteral("double click 1")});
    }

    // The key that answered a question typed again at once, or held, reaches nothing once the
    // question has closed; another key, or the same one after the interval, is the user's own.
    void theKeyTypedAgainReachesNothingBeneath_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<QStringList>("beneath");
        const QStringList nothing;
        QTest::newRow("Escape again") << Qt::Key_Escape << false << 0 << nothing;
        QTest::newRow("Escape held") << Qt::Key_Escape << true << 0 << nothing;
        QTest::newRow("another key") << Qt::Key_Return << false << 0 << QStringList{QStringLiteral("key Return")};
        QTest::newRow("Escape after the interval")
            << Qt::Key_Escape << false << doubleClickInterval() + 50 << QStringList{QStringLiteral("key Esc")};
    }

    void theKeyTypedAgainReachesNothingBeneath()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, repeated);
        QFETCH(int, afterMs);
        QFETCH(QStringList, beneath);
        QuestionOverRecorder scene;
        QVERIFY(scene.ask());
        QSignalSpy answered(scene.box.get(), &QDialog::finished);
        QTest::keyPress(scene.box.get(), Qt::Key_Escape);
        QCOMPARE(answered.size(), 1);
        QVERIFY(!scene.box->isVisible());
        if (repeated) {
            QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(scene.recorder, &again);
        }
        QTest::keyRelease(scene.recorder, Qt::Key_Escape);
        QTest::qWait(afterMs);
        QTest::keyClick(scene.recorder, key);
        QCOMPARE(scene.recorder->received, beneath);

        // Another key ends what the answer began: the same key again is the user's own.
        scene.recorder->received.clear();
        QTest::keyClick(scene.recorder, Qt::Key_Tab);
        QTest::keyClick(scene.recorder, key);
        QCOMPARE(scene.recorder->received.last(), QStringLiteral("key %1").arg(QKeySequence(key).toString()));
    }
};

TICKWELL_TEST(ClosedDialogClicksTest)
#include "ClosedDialogClicksTest.moc"
