#include "RealInput.h"
#include "ShownFrames.h"
#include "ShownPlaces.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/settings/DataSettingsAlerts.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/theme/CentredOverWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <xcb/xcb.h>

// A question kept over its window shows, on a real X server, where it stays: a click made as soon
// as it shows lands on the button the user aimed at. Over a frameless tray panel as over a framed
// window, with a window manager that frames it and without one.
class QuestionShowsWhereItStaysTest : public QObject
{
    Q_OBJECT

private slots:
    void showsWhereItStays_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<QRect>("ownerPlace");
        QTest::addColumn<bool>("windowManagerLate");
        // The first question this process asks (a launch alert over the panel on a busy machine):
        // none asked before says what frame the window manager gives. First, while none was asked.
        QTest::newRow("over a frameless panel, the window manager late for the first question")
            << true << true << QRect(640, 40, 360, 480) << true;
        QTest::newRow("over a frameless panel") << true << true << QRect(640, 40, 360, 480) << false;
        QTest::newRow("over a framed window") << true << false << QRect(200, 120, 560, 400) << false;
        QTest::newRow("over a panel at the screen's bottom") << true << true << QRect(700, 300, 300, 280) << false;
        QTest::newRow("over a panel, no window manager") << false << true << QRect(640, 40, 360, 480) << false;
        // A window manager kept from running a while (a busy machine) frames the question once it
        // runs again, and answers the question of its frame just before.
        QTest::newRow("over a frameless panel, the window manager late")
            << true << true << QRect(640, 40, 360, 480) << true;
        QTest::newRow("over a framed window, the window manager late")
            << true << false << QRect(200, 120, 560, 400) << true;
    }

    void showsWhereItStays()
    {
        QFETCH(bool, windowManager);
        QFETCH(bool, frameless);
        QFETCH(QRect, ownerPlace);
        QFETCH(bool, windowManagerLate);
        std::unique_ptr<WindowManagerProcess> openbox;
        if (windowManager) {
            openbox = std::make_unique<WindowManagerProcess>();
            QVERIFY2(openbox->isFraming(), "openbox frames no window");
        }
        QWidget owner(nullptr, frameless ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
        owner.setGeometry(ownerPlace);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        XServerProbe server;
        QVERIFY(waitForSteady([&] { return shownFrame(server, quint32(owner.winId())); }, 300));

        ShownPlaces places;
        QVERIFY(places.isConnected());
        auto *question = new QDialog(&owner);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setFixedSize(320, 140);
        keepCentredOverItsWindow(*question);
        static bool asked = false;
        if (windowManagerLate && !asked) {
            asked = true;
            const WindowManagerProcess::Pause late(*openbox);
            QVERIFY(late.isPaused());
            question->show();
            QTest::qWait(400);
        } else if (windowManagerLate) {
            // One asked before, while the window manager ran: the frame it said then is the guess.
            QDialog before(&owner);
            before.setFixedSize(200, 100);
            keepCentredOverItsWindow(before);
            before.show();
            QVERIFY(QTest::qWaitForWindowExposed(&before));
            before.close();
            const WindowManagerProcess::Pause late(*openbox);
            QVERIFY(late.isPaused());
            question->show();
            QTest::qWait(400);
        } else {
            question->show();
        }
        showsWhereItStaysOver(owner, *question, server, places);
        question->close();
    }

    // The alerts made apart from the dialogs above, over their window: the shell's About box and the
    // debug menu's Erase All, and the data tab's Clear All Data, Restore and its summary.
    void theAlertsShowWhereTheyStay_data()
    {
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QRect>("ownerPlace");
        const QRect inside(200, 120, 560, 400);
        const QRect partlyPastTheRightEdge(700, 120, 560, 400);
        QTest::newRow("erase all (debug menu), over the window") << "erase" << inside;
        QTest::newRow("erase all (debug menu), over a window partly past the right edge")
            << "erase" << partlyPastTheRightEdge;
        QTest::newRow("about, over the window") << "about" << inside;
        QTest::newRow("clear all data, over the window") << "clear" << inside;
        QTest::newRow("restore, over the window") << "restore" << inside;
        QTest::newRow("restore summary, over a window partly past the right edge")
            << "summary" << partlyPastTheRightEdge;
    }

    void theAlertsShowWhereTheyStay()
    {
        QFETCH(QString, alert);
        QFETCH(QRect, ownerPlace);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner(nullptr, Qt::Window);
        owner.setGeometry(ownerPlace);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        XServerProbe server;
        QVERIFY(waitForSteady([&] { return shownFrame(server, quint32(owner.winId())); }, 300));

        ShownPlaces places;
        QVERIFY(places.isConnected());
        const std::map<QString, std::function<std::unique_ptr<QMessageBox>()>> makers{
            {"erase", [&] { return ShellAlerts::makeEraseAlert(ShellAlerts::EraseStep::first, &owner); }},
            {"about", [&] { return ShellAlerts::makeAbout(&owner); }},
            {"clear", [&] { return DataSettingsAlerts::makeClearConfirmation(&owner); }},
            {"restore",
             [&] {
                 return DataSettingsAlerts::makeRestoreConfirmation(QStringLiteral("Replace everything?"), &owner);
             }},
            {"summary",
             [&] { return DataSettingsAlerts::makeRestoreComplete(QStringLiteral("3 entries restored."), &owner); }},
        };
        const auto box = makers.at(alert)();
        box->open();
        showsWhereItStaysOver(owner, *box, server, places);
        box->close();
    }

    // About opened from the tray while the main window is closed to it: its frame shows in the
    // middle of the screen, not over the place the hidden window had, and stays there.
    void aboutOverAWindowClosedToTheTrayShowsMidScreen()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner(nullptr, Qt::Window);
        owner.setGeometry(40, 60, 300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.hide();
        XServerProbe server;
        ShownPlaces places;
        QVERIFY(places.isConnected());
        const auto about = ShellAlerts::makeAbout(&owner);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        const auto client = quint32(about->winId());
        const std::optional<QRect> frame = waitForSteady([&] {
            server.catchUp();
            return shownFrame(server, client);
        });
        QVERIFY(frame);
        const QPoint off = frame->center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("About's frame at %1, off the screen's middle by %2,%3")
                                .arg(describeRect(*frame))
                                .arg(off.x())
                                .arg(off.y())));
        const QList<QPoint> shown = places.of(client);
        QVERIFY2(shown.size() == 1,
                 qPrintable(QStringLiteral("About moved after it showed: ") + describePlaces(shown)));
    }

    // About opened from the tray while the main window is out of the user's sight (on another
    // workspace, or minimised): as over a window closed to the tray, it shows in the middle of the
    // screen the user is on, not over the place that window has where the user does not see it.
    void aboutOverAWindowOutOfSightShowsMidScreen_data()
    {
        QTest::addColumn<QStringList>("hiding");
        QTest::newRow("on another workspace") << QStringList{"set_desktop_for_window", "%1", "1"};
        QTest::newRow("minimised") << QStringList{"windowminimize", "%1"};
    }
    void aboutOverAWindowOutOfSightShowsMidScreen()
    {
        QFETCH(QStringList, hiding);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        QWidget owner(nullptr, Qt::Window);
        owner.setGeometry(40, 60, 300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        XServerProbe server;
        const auto ownerWindow = quint32(owner.winId());
        for (QString &argument : hiding) {
            if (argument == QLatin1String("%1"))
                argument = QString::number(ownerWindow);
        }
        QVERIFY(RealInput::xdotoolWhileLive(hiding));
        QTRY_VERIFY2(!shownFrame(server, ownerWindow), "The window still shows");
        const auto about = ShellAlerts::makeAbout(&owner);
        about->show();
        const auto client = quint32(about->winId());
        const std::optional<QRect> frame = waitForSteady([&] {
            server.catchUp();
            return shownFrame(server, client);
        });
        QVERIFY2(frame, "About does not show on the workspace the user is on");
        const QPoint off = frame->center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("About's frame at %1, off the screen's middle by %2,%3")
                                .arg(describeRect(*frame))
                                .arg(off.x())
                                .arg(off.y())));
    }

private:
    static void showsWhereItStaysOver(const QWidget &owner, QWidget &question, XServerProbe &server,
                                      ShownPlaces &places)
    {
        const auto client = quint32(question.winId());
        const auto frames = shownFrames(server, quint32(owner.winId()), [client] { return client; });
        QVERIFY(frames);
        const QList<QPoint> shown = places.of(client);
        QVERIFY2(!shown.isEmpty(), "The question never showed");
        QVERIFY2(shown.size() == 1,
                 qPrintable(QStringLiteral("The question moved after it showed: ") + describePlaces(shown)));
        QCOMPARE(shown.first(), frames->second.topLeft());
        const QString off = offCentre(frames->first, frames->second);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
};

TICKWELL_TEST(QuestionShowsWhereItStaysTest)
#include "QuestionShowsWhereItStaysTest.moc"
