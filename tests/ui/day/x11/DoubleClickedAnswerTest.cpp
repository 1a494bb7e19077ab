#include "DayScene.h"
#include "RealInput.h"
#include "RecordingEntryEditorHost.h"
#include "ShownFrames.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "core/StoreCaches.h"
#include "ui/day/DayListView.h"
#include "ui/day/MenuContentView.h"
#include "ui/editor/EntryRowView.h"
#include "ui/theme/ClosedDialogClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace {

// A morning of entries, rows down to below the window's middle, in a window over which the first
// entry's delete question shows; an editor opens from a row as in the application.
struct MorningScene {
    DayScene day;
    RecordingEntryEditorHost editorHost;
    std::shared_ptr<StoredEntry> asked;
    QWidget owner;
    MenuContentView *content = nullptr;
    XServerProbe server;

    MorningScene()
    {
        for (int hour = 6; hour < 11; ++hour) {
            const auto entry = day.entry(DayScene::at(hour), 3600, QStringLiteral("Notes %1").arg(hour));
            if (hour == 6)
                asked = entry;
        }
    }

    bool show()
    {
        owner.setGeometry(QRect(400, 100, 380, 700));
        ContentViewServices services;
        services.editorHost = &editorHost;
        content = new MenuContentView(day.model(), ContentPresentation::mainWindow, services, &owner);
        content->resize(owner.size());
        owner.show();
        content->contentDidShow();
        return QTest::qWaitForWindowExposed(&owner) && waitForOwnerFrame();
    }

    bool waitForOwnerFrame()
    {
        return waitForSteady([&]() -> std::optional<QRect> {
                   server.catchUp();
                   return shownFrame(server, quint32(owner.winId()));
               })
            .has_value();
    }

    // Once everything the user's input did has settled: the dialogs open and the notes of a
    // running timer (empty when none runs).
    std::optional<std::pair<QStringList, QString>> settled()
    {
        return waitForSteady([&] {
            QStringList open;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window != &owner && window->isVisible() && qobject_cast<QDialog *>(window))
                    open << window->windowTitle();
            const auto &running = day.model().caches().runningEntry();
            return std::optional(
                std::pair(open, running ? running->notes().value_or(QStringLiteral("a timer")) : QString()));
        });
    }
};

using RealInput::xdotoolWhileLive;

} // namespace

// A user double-clicks an answer of a question over the day's list, as many click every button:
// the first click answers and closes the question, the second comes a moment later where the
// answer was. On a real X server with openbox and real clicks. The answer is given once and
// nothing else happens: no timer starts, no editor opens from the list the question was over.
class DoubleClickedAnswerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ClosedDialogClicks::install(); }

    void aDoubleClickedAnswerDoesNothingInTheWindowBeneath_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("deletes");
        // The time between the clicks, all within the double-click interval.
        QTest::addColumn<int>("betweenMs");
        for (const int between : {100, 200, 300})
            QTest::addRow("Cancel, %d ms apart", between) << QStringLiteral("entry.cancelDelete") << false << between;
    }

    void aDoubleClickedAnswerDoesNothingInTheWindowBeneath()
    {
        QFETCH(QString, button);
        QFETCH(bool, deletes);
        QFETCH(int, betweenMs);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        MorningScene scene;
        QVERIFY(scene.show());
        QWidget &owner = scene.owner;
        MenuContentView *content = scene.content;
        XServerProbe &server = scene.server;
        const auto &asked = scene.asked;

        // The question shows centred over the window: the window is made as tall as puts the
        // answer over a row's Start Again button, where a user's second click starts a timer.
        QPointer<QMessageBox> question;
        QAbstractButton *answer = nullptr;
        const auto ask = [&] {
            EntryRowView *row = content->dayList()->entryRow(asked->id());
            QVERIFY(row);
            row->confirmDelete();
            question = row->deleteConfirmation();
            QVERIFY(question);
            QVERIFY(QTest::qWaitForWindowExposed(question));
            QVERIFY(shownFrames(server, quint32(owner.winId()),
                                [&] { return question ? quint32(question->winId()) : 0; }));
            answer = question->findChild<QAbstractButton *>(button);
            QVERIFY(answer);
        };
        const auto answerRect = [&] { return QRect(answer->mapToGlobal(QPoint(0, 0)), answer->size()); };
        const auto startAgainButtons = [&] {
            QList<QRect> buttons;
            for (QAbstractButton *again : content->findChildren<QAbstractButton *>(QStringLiteral("entry.relog")))
                if (again->isVisible())
                    buttons << QRect(again->mapToGlobal(QPoint(0, 0)), again->size());
            return buttons;
        };
        // The list may move as the window grows: measured again until the answer lies over one.
        QRect over;
        for (int tries = 0; tries < 6 && over.isEmpty(); ++tries) {
            ask();
            if (QTest::currentTestFailed())
                return;
            const QList<QRect> buttons = startAgainButtons();
            QVERIFY(!buttons.isEmpty());
            const QRect shown = answerRect();
            for (const QRect &again : buttons)
                if (over.isEmpty())
                    over = again.intersected(shown).adjusted(1, 1, -1, -1);
            if (!over.isEmpty())
                break;
            const QRect nearest =
                *std::min_element(buttons.cbegin(), buttons.cend(), [&](const QRect &a, const QRect &b) {
                    return std::abs(a.center().y() - shown.center().y()) < std::abs(b.center().y() - shown.center().y());
                });
            question->reject();
            QTRY_VERIFY(!question || !question->isVisible());
            owner.resize(owner.width(), owner.height() + 2 * (nearest.center().y() - shown.center().y()));
            content->resize(owner.size());
            QVERIFY(scene.waitForOwnerFrame());
        }
        QVERIFY2(!over.isEmpty(), "the answer is over no Start Again button");
        const QPoint place = over.center();

        // Long after any click before, so that the first is no double click's second.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QVERIFY(xdotoolWhileLive({QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y()),
                                  QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                  QStringLiteral("--delay"), QString::number(betweenMs), QStringLiteral("1")}));
        QTRY_VERIFY(!question || !question->isVisible());

        const auto settled = scene.settled();
        QVERIFY(settled);
        QVERIFY2(settled->second.isEmpty(),
                 qPrintable(QStringLiteral("a timer started again from \"%1\" by the second click").arg(settled->second)));
        QVERIFY2(settled->first.isEmpty(), qPrintable(QStringLiteral("opened: ") + settled->first.join(QStringLiteral(", "))));
        QCOMPARE(content->dayList()->entryRow(asked->id()) == nullptr, deletes);
    }

    // The user answers the question from the keyboard and types Return twice, fast: the first
    // answers (Cancel, the safe default), the second reaches the window once the question closed.
    void anAnswerTypedTwiceDoesNothingInTheWindowBeneath()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        MorningScene scene;
        QVERIFY(scene.show());
        EntryRowView *row = scene.content->dayList()->entryRow(scene.asked->id());
        QVERIFY(row);
        scene.owner.activateWindow();
        QTRY_VERIFY(scene.owner.isActiveWindow());
        row->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(row->hasFocus());
        QVERIFY(xdotoolWhileLive({QStringLiteral("key"), QStringLiteral("Delete")}));
        QPointer<QMessageBox> question;
        QTRY_VERIFY((question = row->deleteConfirmation()));
        QVERIFY(QTest::qWaitForWindowActive(question));
        QVERIFY(xdotoolWhileLive({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"),
                                  QStringLiteral("Return"), QStringLiteral("Return")}));
        QTRY_VERIFY(!question || !question->isVisible());

        const auto settled = scene.settled();
        QVERIFY(settled);
        QVERIFY2(settled->first.isEmpty(), qPrintable(QStringLiteral("opened by the second Return: ")
                                                      + settled->first.join(QStringLiteral(", "))));
        QVERIFY2(settled->second.isEmpty(), qPrintable(QStringLiteral("a timer started: ") + settled->second));
        QVERIFY(scene.content->dayList()->entryRow(scene.asked->id()));
    }

    // Two alerts wait their turns; the user double-clicks the first one's OK: the next alert, which
    // shows where the first was, stays up until the user has seen it.
    void aDoubleClickedOkLeavesTheNextAlertUp()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        MorningScene scene;
        QVERIFY(scene.show());
        AppModel::PendingState pending = scene.day.model().pending();
        pending.errorMessage = QStringLiteral("The entry could not be saved.");
        pending.notice = AppModel::Notice{QStringLiteral("Settings Were Reset"), QStringLiteral("Read them again.")};
        scene.day.model().setPending(pending);
        QPointer<QMessageBox> first;
        QTRY_VERIFY((first = qobject_cast<QMessageBox *>(scene.content->currentDialog())));
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QVERIFY(shownFrames(scene.server, quint32(scene.owner.winId()),
                            [&] { return first ? quint32(first->winId()) : 0; }));
        QAbstractButton *ok = nullptr;
        for (QAbstractButton *button : first->buttons())
            if (first->buttonRole(button) == QMessageBox::RejectRole)
                ok = button;
        QVERIFY(ok);
        const QPoint place = ok->mapToGlobal(ok->rect().center());
        const QString firstTitle = first->windowTitle();

        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QVERIFY(xdotoolWhileLive({QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y()),
                                  QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                  QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("1")}));
        QTRY_VERIFY(!first || !first->isVisible());

        const auto settled = scene.settled();
        QVERIFY(settled);
        QVERIFY2(settled->first == QStringList{QStringLiteral("Settings Were Reset")},
                 qPrintable(QStringLiteral("after \"%1\" the alerts up are: %2")
                                .arg(firstTitle, settled->first.join(QStringLiteral(", ")))));
        QVERIFY(scene.day.model().pending().notice);
    }
};

TICKWELL_TEST(DoubleClickedAnswerTest)
#include "DoubleClickedAnswerTest.moc"
