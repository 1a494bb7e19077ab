#include "RealInput.h"
#include "ShownFrames.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/theme/CentredOverWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

// The top-level windows as stacked, lowest first.
QList<quint32> stacking()
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QList<quint32> order;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order.append(children[i]);
    std::free(tree);
    return order;
}

// The window just below the root window that holds `window`: its frame.
quint32 frameOf(quint32 window)
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (int depth = 0; window && depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return 0;
        const bool top = tree->parent == tree->root;
        const quint32 parent = tree->parent;
        std::free(tree);
        if (top)
            return window;
        window = parent;
    }
    return 0;
}

} // namespace

// A question asked over a window the user does not see (minimised, on another workspace) opens where
// they are; once they bring that window back, the question it is blocked by shows over it, not
// behind it or on the workspace the user left.
class AlertOverHiddenWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void theQuestionStaysOverItsWindowBroughtBack_data() { broughtBackRows(); }
    void theQuestionStaysOverItsWindowBroughtBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        const QString missed = scene.askOverHidden(hiding, bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const QList<quint32> order = stacking();
        const qsizetype ownerAt = order.indexOf(frameOf(scene.ownerWindow));
        const qsizetype boxAt = order.indexOf(frameOf(scene.boxWindow));
        QVERIFY2(shownFrame(scene.server, scene.boxWindow), "The question does not show with the window it blocks");
        QVERIFY2(boxAt > ownerAt, "The question is under the window it blocks");
    }

    // Brought back, the window is still blocked by the question asked over it: what the user types
    // there does not reach it while the question waits for an answer.
    void theWindowBroughtBackIsStillBlocked_data() { broughtBackRows(); }
    void theWindowBroughtBackIsStillBlocked()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        const QString missed = scene.askOverHidden(hiding, bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const QPoint inside = scene.owner.geometry().center();
        QVERIFY(RealInput::xdotoolWhileLive({"mousemove", QString::number(inside.x()), QString::number(inside.y()),
                                             "click", "1", "type", "x"}));
        QTest::qWait(500);
        QVERIFY2(scene.field->text().isEmpty(),
                 qPrintable(QStringLiteral("The window under the question took \"%1\"").arg(scene.field->text())));
    }

    // Brought back, the window is blocked all over, not only where the question covers it: a button
    // of it beside the question does not press.
    void theWindowBroughtBackIsBlockedBesideTheQuestion_data() { broughtBackRows(); }
    void theWindowBroughtBackIsBlockedBesideTheQuestion()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        auto *button = new QPushButton(QStringLiteral("Add"), &scene.owner);
        button->setGeometry(8, 8, 80, 28);
        const QSignalSpy pressed(button, &QPushButton::clicked);
        const QString missed = scene.askOverHidden(hiding, bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const QPoint inside = button->mapToGlobal(button->rect().center());
        QVERIFY2(QApplication::widgetAt(inside) == button, "The question covers the button");
        QVERIFY(RealInput::xdotoolWhileLive({"mousemove", QString::number(inside.x()), QString::number(inside.y()),
                                             "click", "1"}));
        QTest::qWait(500);
        QVERIFY2(pressed.isEmpty(), "A button of the window under the question pressed");
    }

    // Brought back, the window shows its question over it as one asked while it showed does, and the
    // key the user types next answers it: Escape closes it.
    void theQuestionOverItsWindowBroughtBackTakesTheKeys_data() { broughtBackRows(); }
    void theQuestionOverItsWindowBroughtBackTakesTheKeys()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        const QString missed = scene.askOverHidden(hiding, bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 2000);
        QVERIFY2(answered, qPrintable(QStringLiteral("Escape did not reach the question; the keyboard is on %1")
                                          .arg(QGuiApplication::focusWindow()
                                                   ? QGuiApplication::focusWindow()->title()
                                                   : QStringLiteral("no window of it"))));
    }

    // Brought back, the window does not close while the question asked over it waits, as it does not
    // under a question asked while it showed: its close button, asked through the window manager.
    void theWindowBroughtBackDoesNotCloseUnderTheQuestion_data() { broughtBackRows(); }
    void theWindowBroughtBackDoesNotCloseUnderTheQuestion()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        const QString missed = scene.askOverHidden(hiding, bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        askToClose(scene.ownerWindow);
        QTest::qWait(500);
        QVERIFY2(scene.owner.isVisible(), "The window under the question closed");
    }

    // Once its question is answered, the window brought back is free again: its close button closes it.
    void theWindowBroughtBackClosesOnceTheQuestionIsAnswered_data() { broughtBackRows(); }
    void theWindowBroughtBackClosesOnceTheQuestionIsAnswered()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        const QString missed = scene.askOverHidden(hiding, bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(QApplication::activeModalWidget());
        QApplication::activeModalWidget()->close();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        askToClose(scene.ownerWindow);
        QTRY_VERIFY2(!scene.owner.isVisible(), "The window stays blocked after its question was answered");
    }

    // A question answered where the user is, before they bring its window back, leaves that window
    // free: what they type there reaches it.
    void theWindowIsFreeOnceTheQuestionIsAnsweredBeforeItComesBack_data() { broughtBackRows(); }
    void theWindowIsFreeOnceTheQuestionIsAnsweredBeforeItComesBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        QString missed = scene.hide(hiding);
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        QVERIFY(RealInput::xdotoolWhileLive({"windowactivate", "--sync", QString::number(scene.boxWindow), "key",
                                             "Escape"}));
        QTRY_VERIFY2(!QApplication::activeModalWidget(), "Escape did not answer the question where the user is");
        missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const QPoint inside = scene.field->mapToGlobal(scene.field->rect().center());
        QVERIFY(RealInput::xdotoolWhileLive({"mousemove", QString::number(inside.x()), QString::number(inside.y()),
                                             "click", "1", "type", "x"}));
        QTRY_COMPARE(scene.field->text(), QStringLiteral("x"));
    }

    // Two questions asked over the hidden window, the second while the first waits: brought back, the
    // window shows them, and Escape answers the one asked last, as it would had the window shown; also
    // while a question asked later still waits over another window.
    void theLastOfTwoQuestionsTakesTheKeysOverItsWindowBroughtBack_data() { broughtBackRows(WhileAnotherAsks::too); }
    void theLastOfTwoQuestionsTakesTheKeysOverItsWindowBroughtBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        QFETCH(bool, anotherWindowAsks);
        Scene scene;
        QString missed = scene.hide(hiding);
        if (missed.isEmpty())
            missed = scene.ask();
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *first = QApplication::activeModalWidget();
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget() != first);
        // Answered, the last question is gone.
        const QPointer<QWidget> second = QApplication::activeModalWidget();
        QWidget other(nullptr, Qt::Window);
        if (anotherWindowAsks)
            missed = scene.askOverAnotherWindow(other);
        if (missed.isEmpty())
            missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([&] { return !second || !second->isVisible(); }, 2000);
        const QWindow *focused = QGuiApplication::focusWindow();
        const QString on = !focused                                   ? QStringLiteral("no window of it")
                           : focused == first->windowHandle()         ? QStringLiteral("the first question")
                           : second && focused == second->windowHandle() ? QStringLiteral("the last question")
                           : focused == scene.owner.windowHandle()    ? QStringLiteral("the window")
                                                                      : focused->title();
        QVERIFY2(answered,
                 qPrintable(QStringLiteral("Escape did not answer the last question; the keyboard is on %1").arg(on)));
        QVERIFY2(first->isVisible(), "Escape answered the first question too");
    }

    // A window of its own shown over the hidden window (About, from the tray's menu) does not wait for
    // it: brought back, the window keeps the keyboard, and what the user types reaches its field.
    void theWindowBroughtBackKeepsTheKeysFromAWindowNotWaitingForIt_data() { broughtBackRows(); }
    void theWindowBroughtBackKeepsTheKeysFromAWindowNotWaitingForIt()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        scene.field->setFocus();
        QString missed = scene.hide(hiding);
        if (missed.isEmpty())
            missed = scene.ask(Qt::NonModal);
        if (missed.isEmpty())
            missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"type", "x"}));
        const bool typed = QTest::qWaitFor([&] { return scene.field->text() == QLatin1String("x"); }, 2000);
        const QWindow *focused = QGuiApplication::focusWindow();
        QVERIFY2(typed, qPrintable(QStringLiteral("The window brought back took \"%1\"; the keyboard is on %2")
                                       .arg(scene.field->text(),
                                            !focused                                  ? QStringLiteral("no window of it")
                                            : focused == scene.owner.windowHandle()   ? QStringLiteral("the window")
                                                                                      : focused->title())));
    }

    // About opened from the tray's menu while a question waits over the main window (an entry's editor)
    // is a window of its own, which that question does not block: its Close button and Escape close
    // it, and the question still waits.
    void aboutOpenedWhileAQuestionWaitsOverItsWindowCloses_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("its Close button") << false;
        QTest::newRow("Escape") << true;
    }
    void aboutOpenedWhileAQuestionWaitsOverItsWindowCloses()
    {
        QFETCH(bool, byEscape);
        Scene scene;
        QString missed = scene.showOwner();
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        const QPointer<QWidget> question = QApplication::activeModalWidget();
        ShellAlerts::showAbout(&scene.owner);
        QPointer<QMessageBox> about;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("aboutDialog") && widget->isVisible())
                about = qobject_cast<QMessageBox *>(widget);
        QVERIFY(about);
        const quint32 aboutWindow = quint32(about->winId());
        QVERIFY(QTest::qWaitFor([&] { return bool(shownFrame(scene.server, aboutWindow)); }));
        if (byEscape) {
            QVERIFY2(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == about->windowHandle(); }),
                     qPrintable(QStringLiteral("About never has the keyboard; it is on %1").arg(scene.keyboardOn())));
            QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        } else {
            QTest::qWait(500);
            const QAbstractButton *close = about->button(QMessageBox::Close);
            QVERIFY(close);
            const QPoint at = close->mapToGlobal(close->rect().center());
            QVERIFY(RealInput::xdotoolWhileLive(
                {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        }
        const bool closed = QTest::qWaitFor([&] { return !about || !about->isVisible(); }, 2000);
        const QString on = scene.keyboardOn();
        if (about)
            about->close();
        QVERIFY2(closed, qPrintable(QStringLiteral("About stays open; the keyboard is on %1").arg(on)));
        QVERIFY2(question && question->isVisible(), "Closing About answered the question over the main window");
    }

    // A question asked while its window showed, the window minimised with it and opened again as the
    // tray's Open does: the question has the keyboard, and Escape answers it.
    void escapeAnswersAQuestionOpenedAgainWithItsWindow()
    {
        Scene scene;
        QString missed = scene.showOwner();
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        missed = scene.minimiseWithItsQuestions();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTest::qWait(300);
        scene.owner.setWindowState(scene.owner.windowState() & ~Qt::WindowMinimized);
        scene.owner.show();
        scene.owner.raise();
        scene.owner.activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return bool(shownFrame(scene.server, scene.boxWindow)); }));
        QTest::qWait(500);
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 2000);
        const QWindow *focused = QGuiApplication::focusWindow();
        QVERIFY2(answered, qPrintable(QStringLiteral("Escape answered nothing; the toolkit has the keyboard on %1")
                                          .arg(!focused ? QStringLiteral("no window of it")
                                               : focused == scene.owner.windowHandle() ? QStringLiteral("the window")
                                                                                       : focused->title())));
    }

    // As above, while a question asked later waits over another window (the settings): the window
    // opened again shows its own question on top, and Escape answers that one.
    void escapeAnswersAQuestionOpenedAgainWithItsWindowWhileAnotherWindowAsks()
    {
        Scene scene;
        QString missed = scene.showOwner();
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        const QPointer<QWidget> ownQuestion = QApplication::activeModalWidget();
        QWidget other(nullptr, Qt::Window);
        missed = scene.askOverAnotherWindow(other);
        if (missed.isEmpty())
            missed = scene.openAgainAsTheTrayDoes();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([&] { return !ownQuestion || !ownQuestion->isVisible(); }, 2000);
        QVERIFY2(answered, qPrintable(QStringLiteral("Escape did not answer the window's question; the keyboard is on %1")
                                          .arg(scene.keyboardOn())));
    }

    // A question asked over a dialog over the window (an entry's delete question over its editor), the
    // window minimised with them and opened again as the tray's Open does: Escape answers the question.
    void escapeAnswersAQuestionOverADialogOpenedAgainWithItsWindow()
    {
        Scene scene;
        QString missed = scene.showOwner();
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *dialog = QApplication::activeModalWidget();
        dialog->setWindowTitle(QStringLiteral("the dialog"));
        missed = scene.ask(Qt::WindowModal, dialog);
        if (missed.isEmpty())
            missed = scene.openAgainAsTheTrayDoes();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([&] { return QApplication::activeModalWidget() == dialog; }, 2000);
        QVERIFY2(answered, qPrintable(QStringLiteral("Escape did not answer the question; the keyboard is on %1")
                                          .arg(scene.keyboardOn())));
    }

    // A question answered where the user is, and the next asked at once over the still hidden window:
    // brought back, the window shows the second, and Escape answers it.
    void theNextQuestionTakesTheKeysOverItsWindowBroughtBack_data() { broughtBackRows(); }
    void theNextQuestionTakesTheKeysOverItsWindowBroughtBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        QString missed = scene.hide(hiding);
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        QVERIFY(RealInput::xdotoolWhileLive({"windowactivate", "--sync", QString::number(scene.boxWindow), "key",
                                             "Escape"}));
        QTRY_VERIFY2(!QApplication::activeModalWidget(), "Escape did not answer the first question");
        missed = scene.ask();
        if (missed.isEmpty())
            missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 2000);
        QVERIFY2(answered, "Escape did not answer the second question");
    }

    // A question waits over another window, asked after the one over the hidden window: brought back,
    // the window shows its own question, and Escape answers that one, not nothing.
    void theQuestionOverTheWindowBroughtBackTakesTheKeysWhileAnotherWindowAsks_data() { broughtBackRows(); }
    void theQuestionOverTheWindowBroughtBackTakesTheKeysWhileAnotherWindowAsks()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        QString missed = scene.hide(hiding);
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        const QPointer<QWidget> ownQuestion = QApplication::activeModalWidget();
        QWidget other(nullptr, Qt::Window);
        missed = scene.askOverAnotherWindow(other);
        if (missed.isEmpty())
            missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([&] { return !ownQuestion || !ownQuestion->isVisible(); }, 2000);
        QVERIFY2(answered, qPrintable(QStringLiteral("Escape did not answer the window's question; the keyboard is on %1")
                                          .arg(scene.keyboardOn())));
    }

    // A question asked over a dialog that waits over the hidden window (an entry's delete question over
    // its editor): brought back, Escape answers the question, as it would had the window shown.
    void theQuestionOverADialogTakesTheKeysOverItsWindowBroughtBack_data() { broughtBackRows(); }
    void theQuestionOverADialogTakesTheKeysOverItsWindowBroughtBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        QString missed = scene.hide(hiding);
        if (missed.isEmpty())
            missed = scene.ask();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *dialog = QApplication::activeModalWidget();
        dialog->setWindowTitle(QStringLiteral("the dialog"));
        missed = scene.ask(Qt::WindowModal, dialog);
        if (missed.isEmpty())
            missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        const QPointer<QWidget> inner = QApplication::activeModalWidget();
        QVERIFY(inner && inner != dialog);
        inner->setWindowTitle(QStringLiteral("the question"));
        QVERIFY2(QTest::qWaitFor([&] { return bool(shownFrame(scene.server, quint32(inner->winId()))); }, 2000),
                 "The question over the dialog does not show with it");
        QVERIFY(RealInput::xdotoolWhileLive({"key", "Escape"}));
        const bool answered = QTest::qWaitFor([&] { return QApplication::activeModalWidget() == dialog; }, 2000);
        QVERIFY2(answered, qPrintable(QStringLiteral("Escape did not answer the question; the keyboard is on %1")
                                          .arg(scene.keyboardOn())));
    }

    // A dialog and a question asked over the hidden window, then a question asked over the dialog:
    // brought back, the question that has the keyboard is the one on top, where the user sees what
    // their keys answer.
    void theQuestionWithTheKeysIsOnTopOfThoseOverItsWindowBroughtBack_data() { broughtBackRows(); }
    void theQuestionWithTheKeysIsOnTopOfThoseOverItsWindowBroughtBack()
    {
        QFETCH(QStringList, hiding);
        QFETCH(QStringList, bringingBack);
        Scene scene;
        QString missed = scene.hide(hiding);
        QList<QWidget *> asked;
        for (const char *title : {"the dialog", "the question over the window"}) {
            missed = missed.isEmpty() ? scene.ask() : missed;
            QVERIFY2(missed.isEmpty(), qPrintable(missed));
            QTRY_VERIFY(QApplication::activeModalWidget() && !asked.contains(QApplication::activeModalWidget()));
            asked.append(QApplication::activeModalWidget());
            asked.constLast()->setWindowTitle(QString::fromLatin1(title));
        }
        missed = scene.ask(Qt::WindowModal, asked.constFirst());
        if (missed.isEmpty())
            missed = scene.bringBack(bringingBack);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
        QApplication::activeModalWidget()->setWindowTitle(QStringLiteral("the question over the dialog"));
        const QWindow *focused = QGuiApplication::focusWindow();
        QVERIFY2(focused && focused != scene.owner.windowHandle(),
                 qPrintable(QStringLiteral("No question has the keyboard; it is on %1").arg(scene.keyboardOn())));
        // The topmost of the questions and the dialog, by the window manager's stacking of their frames.
        QString top;
        qsizetype topAt = -1;
        const QList<quint32> order = stacking();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isModal() && widget->windowHandle()) {
                const qsizetype at = order.indexOf(frameOf(quint32(widget->winId())));
                if (at > topAt) {
                    topAt = at;
                    top = widget->windowTitle();
                }
            }
        QCOMPARE(top, focused->title());
    }

private:
    // Each way the user hides the window and brings it back; with `WhileAnotherAsks::too`, each also
    // while a question asked later waits over another window.
    enum class WhileAnotherAsks { no, too };
    static void broughtBackRows(WhileAnotherAsks another = WhileAnotherAsks::no)
    {
        QTest::addColumn<QStringList>("hiding");
        QTest::addColumn<QStringList>("bringingBack");
        const bool both = another == WhileAnotherAsks::too;
        if (both)
            QTest::addColumn<bool>("anotherWindowAsks");
        for (const bool anotherAsks : {false, true}) {
            if (anotherAsks && !both)
                break;
            const char *suffix = anotherAsks ? ", while another window asks" : "";
            QTestData &minimised = QTest::addRow("minimised, then restored%s", suffix)
                                   << QStringList{"windowminimize", "%1"} << QStringList{"windowactivate", "%1"};
            QTestData &elsewhere = QTest::addRow("on another workspace, then the user goes there%s", suffix)
                                   << QStringList{"set_desktop_for_window", "%1", "1"}
                                   << QStringList{"set_desktop", "1"};
            if (both) {
                minimised << anotherAsks;
                elsewhere << anotherAsks;
            }
        }
    }

    // As the close button of its frame does: the window manager asks the window to close.
    static void askToClose(quint32 window)
    {
        xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const QByteArray name("_NET_CLOSE_WINDOW");
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        QVERIFY(atom);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom->atom;
        std::free(atom);
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
    }

    // A window with a field, and a window-modal question asked over it while the user does not see it.
    struct Scene {
        WindowManagerProcess openbox;
        QWidget owner{nullptr, Qt::Window};
        QLineEdit *field = new QLineEdit(&owner);
        XServerProbe server;
        quint32 ownerWindow = 0;
        quint32 boxWindow = 0;

        // Empty, or the step the user takes that does not come about.
        [[nodiscard]] QString askOverHidden(const QStringList &hiding, const QStringList &bringingBack)
        {
            QString missed = hide(hiding);
            if (missed.isEmpty())
                missed = ask();
            if (missed.isEmpty())
                missed = bringBack(bringingBack);
            return missed;
        }

        // The window shown, then hidden as the user does in `hiding`.
        [[nodiscard]] QString hide(const QStringList &hiding)
        {
            QString missed = showOwner();
            if (missed.isEmpty() && (!RealInput::xdotoolWhileLive(withOwner(hiding))
                                     || !QTest::qWaitFor([&] { return !shownFrame(server, ownerWindow); })))
                missed = QStringLiteral("The window still shows");
            return missed;
        }

        [[nodiscard]] QString showOwner()
        {
            if (!openbox.isFraming())
                return QStringLiteral("openbox frames no window");
            // On the first workspace, whichever a test before left the user on.
            if (!RealInput::xdotoolWhileLive({QStringLiteral("set_desktop"), QStringLiteral("0")}))
                return QStringLiteral("The user is not on the first workspace");
            (new QVBoxLayout(&owner))->addWidget(field);
            owner.setWindowTitle(QStringLiteral("the window"));
            owner.setGeometry(300, 200, 500, 360);
            owner.show();
            if (!QTest::qWaitForWindowExposed(&owner))
                return QStringLiteral("The window does not show");
            ownerWindow = quint32(owner.winId());
            return {};
        }

        // A question asked over the hidden window, shown where the user is.
        [[nodiscard]] QString ask(Qt::WindowModality modality = Qt::WindowModal, QWidget *over = nullptr)
        {
            auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Erase"),
                                        QStringLiteral("Erase everything?"), QMessageBox::Cancel | QMessageBox::Ok,
                                        over ? over : &owner);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(modality);
            keepCentredOverItsWindow(*box);
            // A window of its own is shown as About is; open() would make it modal.
            if (modality == Qt::NonModal)
                box->show();
            else
                box->open();
            boxWindow = quint32(box->winId());
            if (!QTest::qWaitFor([&] { return bool(shownFrame(server, boxWindow)); }))
                return QStringLiteral("The question does not show where the user is");
            return {};
        }

        [[nodiscard]] QString bringBack(QStringList bringingBack)
        {
            if (!RealInput::xdotoolWhileLive(withOwner(bringingBack))
                || !QTest::qWaitFor([&] { return bool(shownFrame(server, ownerWindow)); }))
                return QStringLiteral("The window is not back");
            QTest::qWait(500);
            return server.catchUp() ? QString() : QStringLiteral("The server does not answer");
        }

        // Another window, shown, with a question of its own asked over it after the window's.
        [[nodiscard]] QString askOverAnotherWindow(QWidget &other)
        {
            other.setWindowTitle(QStringLiteral("another window"));
            other.setGeometry(40, 40, 300, 200);
            other.show();
            if (!QTest::qWaitForWindowExposed(&other))
                return QStringLiteral("The other window does not show");
            return ask(Qt::WindowModal, &other);
        }

        // The window minimised as the user does once they see the question asked last: with the
        // keyboard. Minimised before, the window would come back at once, as the toolkit asks the
        // window manager late to activate that question.
        [[nodiscard]] QString minimiseWithItsQuestions()
        {
            if (!server.waitForFocus(boxWindow) || !server.catchUp())
                return QStringLiteral("The question never has the keyboard");
            if (!RealInput::xdotoolWhileLive({"windowminimize", QString::number(ownerWindow)})
                || !QTest::qWaitFor([&] { return !shownFrame(server, ownerWindow); }))
                return QStringLiteral("The window still shows");
            return {};
        }

        // The window minimised with its questions, then opened again as the tray's Open does.
        [[nodiscard]] QString openAgainAsTheTrayDoes()
        {
            if (QString missed = minimiseWithItsQuestions(); !missed.isEmpty())
                return missed;
            QTest::qWait(300);
            owner.setWindowState(owner.windowState() & ~Qt::WindowMinimized);
            owner.show();
            owner.raise();
            owner.activateWindow();
            if (!QTest::qWaitFor([&] { return bool(shownFrame(server, ownerWindow)); }))
                return QStringLiteral("The window is not back");
            QTest::qWait(500);
            return {};
        }

        // Where the toolkit sends what the user types.
        QString keyboardOn() const
        {
            const QWindow *focused = QGuiApplication::focusWindow();
            return !focused                              ? QStringLiteral("no window of it")
                   : focused == owner.windowHandle()     ? QStringLiteral("the window")
                                                         : focused->title();
        }

        QStringList withOwner(QStringList command) const
        {
            for (QString &argument : command)
                if (argument == QLatin1String("%1"))
                    argument = QString::number(ownerWindow);
            return command;
        }
    };
};

TICKWELL_TEST(AlertOverHiddenWindowTest)
#include "AlertOverHiddenWindowTest.moc"
