#include "DayScene.h"
#include "ShownFrames.h"
#include "ShownPlaces.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/day/DayListView.h"
#include "ui/day/MenuContentView.h"
#include "ui/editor/EntryRowView.h"
#include "ui/projects/ProjectDetailView.h"
#include "ui/projects/ProjectManagerWindowView.h"
#include "ui/projects/ProjectsTasksFormView.h"
#include "ui/theme/ThemedButton.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

// A window restored at `placed`, with the day's content, and the model's alert over it: raised
// before the window first shows (`atLaunch`) or once it shows.
struct LaunchAlertScene {
    DayScene day;
    QWidget owner;
    QPointer<QDialog> alert;

    bool show(const QRect &placed, bool atLaunch)
    {
        owner.setGeometry(placed);
        auto *content =
            new MenuContentView(day.model(), ContentPresentation::mainWindow, ContentViewServices{}, &owner);
        content->resize(owner.size());
        const auto raise = [this] {
            AppModel::PendingState pending = day.model().pending();
            pending.errorMessage = QStringLiteral("That shortcut is already used by another application.");
            day.model().setPending(pending);
        };
        if (atLaunch)
            raise();
        owner.show();
        content->contentDidShow();
        if (!atLaunch) {
            if (!QTest::qWaitForWindowExposed(&owner))
                return false;
            raise();
        }
        if (!QTest::qWaitFor([content] { return content->currentDialog(); }))
            return false;
        alert = content->currentDialog();
        return QTest::qWaitForWindowExposed(alert);
    }

    // The window's and the alert's frames once they rest where the user sees them.
    std::optional<std::pair<QRect, QRect>> shownFrames(XServerProbe &server)
    {
        return ::shownFrames(server, quint32(owner.winId()), [this] { return alert ? quint32(alert->winId()) : 0; });
    }
};

// The alert's frame is centred over its window's frame where that fits the screen, else moved just
// enough to fit; the window shows where it was restored, partly off the screen too.
void verifyCentred(const std::pair<QRect, QRect> &frames, const QRect &placed)
{
    const auto [ownerFrame, alertFrame] = frames;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(available.contains(ownerFrame), available.contains(placed));
    const QString problem = offCentre(ownerFrame, alertFrame);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Tells the application, as the window system does, that `window` (at `rect` on the root) has that
// place and size: a report that a busy window manager can hand over late.
void reportGeometry(const QRect &rect, quint32 window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_configure_notify_event_t report{};
    report.response_type = XCB_CONFIGURE_NOTIFY;
    report.event = window;
    report.window = window;
    report.x = qint16(rect.x());
    report.y = qint16(rect.y());
    report.width = quint16(rect.width());
    report.height = quint16(rect.height());
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&report));
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// Who asks to delete.
enum class Asker { dayList, projects };

} // namespace

Q_DECLARE_METATYPE(Asker)

// An alert raised while the application starts, on a real X server with openbox: once both are
// framed, the alert's frame is centred over its window's frame, as the user sees them, or as near
// that as keeps it whole on the screen.
class AlertCentredAtLaunchTest : public QObject
{
    Q_OBJECT

private slots:
    void theAlertsFrameIsCentredOverItsWindow_data()
    {
        QTest::addColumn<QRect>("placed");  // the window as a launch restores it
        QTest::addColumn<bool>("atLaunch"); // raised before the window first shows
        QTest::newRow("at launch, main window size") << QRect(610, 157, 380, 700) << true;
        QTest::newRow("at launch, a wide window near the corner") << QRect(40, 60, 900, 420) << true;
        QTest::newRow("while the window shows") << QRect(610, 157, 380, 700) << false;
        // Restored half off the screen (1600×1000): the alert keeps to the screen.
        QTest::newRow("at launch, half past the right edge") << QRect(1410, 157, 380, 700) << true;
        QTest::newRow("at launch, half past the left edge") << QRect(-190, 157, 380, 700) << true;
        QTest::newRow("at launch, past the bottom right corner") << QRect(1300, 600, 600, 600) << true;
        QTest::newRow("at launch, half past the bottom edge") << QRect(610, 650, 380, 700) << true;
        QTest::newRow("at launch, half past the top edge") << QRect(610, -350, 380, 700) << true;
        QTest::newRow("at launch, its centre past the right edge") << QRect(1450, 157, 380, 700) << true;
        QTest::newRow("at launch, its centre past the left edge") << QRect(-250, 157, 380, 700) << true;
        QTest::newRow("while the window shows, half past the right edge") << QRect(1410, 157, 380, 700) << false;
    }

    void theAlertsFrameIsCentredOverItsWindow()
    {
        QFETCH(QRect, placed);
        QFETCH(bool, atLaunch);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        LaunchAlertScene scene;
        QVERIFY(scene.show(placed, atLaunch));
        XServerProbe server;
        const auto shown = scene.shownFrames(server);
        QVERIFY2(shown, "the window or its alert is not shown");
        verifyCentred(*shown, placed);
    }

    // Shown where it stays: a click made as the alert shows lands where the user aimed.
    void theAlertShowsWhereItStays_data()
    {
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<bool>("atLaunch");
        QTest::newRow("at launch") << QRect(610, 157, 380, 700) << true;
        QTest::newRow("at launch, half past the right edge") << QRect(1410, 157, 380, 700) << true;
        QTest::newRow("while the window shows") << QRect(610, 157, 380, 700) << false;
    }

    void theAlertShowsWhereItStays()
    {
        QFETCH(QRect, placed);
        QFETCH(bool, atLaunch);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        ShownPlaces places;
        QVERIFY(places.isConnected());
        LaunchAlertScene scene;
        QVERIFY(scene.show(placed, atLaunch));
        XServerProbe server;
        const auto shown = scene.shownFrames(server);
        QVERIFY2(shown, "the window or its alert is not shown");
        const QList<QPoint> alertPlaces = places.of(quint32(scene.alert->winId()));
        QVERIFY2(alertPlaces.size() == 1,
                 qPrintable(QStringLiteral("The alert moved after it showed: ") + describePlaces(alertPlaces)));
        QCOMPARE(alertPlaces.first(), shown->second.topLeft());
    }

    // On a busy machine the report of the alert's first size (Qt's 100×30, from before it was laid
    // out) can come after the alert showed at its own size, followed by the report of that size. The
    // alert is placed by the size each report gives, never by the one before it, so it ends whole on
    // the screen, centred or as near as fits. Nor is that report taken for the user's resize: the
    // alert still follows its window when it moves.
    void aLateReportOfItsFirstSizeLeavesTheAlertInPlace_data()
    {
        QTest::addColumn<QRect>("placed");
        QTest::newRow("over the middle") << QRect(610, 157, 380, 700);
        QTest::newRow("half past the right edge") << QRect(1410, 157, 380, 700);
        QTest::newRow("past the bottom right corner") << QRect(1300, 600, 600, 600);
        QTest::newRow("half past the left edge") << QRect(-190, 157, 380, 700);
    }

    void aLateReportOfItsFirstSizeLeavesTheAlertInPlace()
    {
        QFETCH(QRect, placed);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        LaunchAlertScene scene;
        QVERIFY(scene.show(placed, true));
        XServerProbe server;
        QVERIFY(scene.shownFrames(server));
        const quint32 window = quint32(scene.alert->winId());
        const auto shownWindow = server.viewableRect(window);
        QVERIFY(shownWindow);
        reportGeometry(QRect(shownWindow->topLeft(), QSize(100, 30)), window);
        reportGeometry(*shownWindow, window);
        QVERIFY(server.catchUp());
        QTRY_COMPARE(scene.alert->size(), shownWindow->size());
        const auto shown = scene.shownFrames(server);
        QVERIFY2(shown, "the window or its alert is not shown");
        verifyCentred(*shown, placed);

        const QPoint moved(-40, 30);
        scene.owner.move(scene.owner.pos() + moved);
        QTRY_COMPARE(shownFrame(server, quint32(scene.owner.winId())).value_or(QRect()).topLeft(),
                     shown->first.topLeft() + moved);
        const auto followed = scene.shownFrames(server);
        QVERIFY2(followed, "the window or its alert is not shown");
        verifyCentred(*followed, placed.translated(moved));
    }

    // The user resizes the window by its edge while its alert shows: the alert is centred over it
    // again, as it follows the window when it moves.
    void theAlertStaysCentredWhenItsWindowIsResized_data()
    {
        QTest::addColumn<QSize>("resized");
        QTest::newRow("wider by its right edge") << QSize(900, 700);
        QTest::newRow("taller by its bottom edge") << QSize(380, 820);
        QTest::newRow("narrower and shorter") << QSize(300, 500);
    }

    void theAlertStaysCentredWhenItsWindowIsResized()
    {
        QFETCH(QSize, resized);
        const QRect placed(300, 100, 380, 700);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        LaunchAlertScene scene;
        QVERIFY(scene.show(placed, false));
        XServerProbe server;
        QVERIFY(scene.shownFrames(server));
        // As the window manager does for a drag of the frame's edge: the window keeps its place. Asked
        // again until done: a window manager still settling the window may pass over one request.
        const auto resize = [&] {
            xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
            const quint32 size[] = {quint32(resized.width()), quint32(resized.height())};
            xcb_configure_window(connection, quint32(scene.owner.winId()),
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            xcb_flush(connection);
            xcb_disconnect(connection);
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                resize();
                return QTest::qWaitFor([&] { return scene.owner.size() == resized; }, 1000);
            },
            20000));
        const auto shown = scene.shownFrames(server);
        QVERIFY2(shown, "the window or its alert is not shown");
        const QString problem = offCentre(shown->first, shown->second);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A question the user raises (deleting an entry from its row, deleting a project) shows centred
    // over its window's frame as the model's alerts do, and whole on the screen over a window
    // partly off it.
    void aDeleteQuestionIsCentredOverItsWindowAndWhole_data()
    {
        QTest::addColumn<Asker>("asker");
        QTest::addColumn<QRect>("placed");
        for (const auto &[askerName, asker] :
             {std::pair("the day list's", Asker::dayList), std::pair("the projects'", Asker::projects)}) {
            QTest::addRow("%s, over the middle", askerName) << asker << QRect(610, 157, 380, 700);
            QTest::addRow("%s, half past the right edge", askerName) << asker << QRect(1410, 157, 380, 700);
            QTest::addRow("%s, half past the left edge", askerName) << asker << QRect(-190, 157, 380, 700);
            QTest::addRow("%s, half past the bottom edge", askerName) << asker << QRect(610, 650, 380, 700);
        }
    }
    void aDeleteQuestionIsCentredOverItsWindowAndWhole()
    {
        QFETCH(Asker, asker);
        QFETCH(QRect, placed);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        DayScene day;
        const auto entry = day.entry(DayScene::at(9), 3600);
        QWidget owner;
        owner.setGeometry(placed);
        MenuContentView *content = nullptr;
        ProjectManagerWindowView *projects = nullptr;
        if (asker == Asker::dayList) {
            content = new MenuContentView(day.model(), ContentPresentation::mainWindow, ContentViewServices{}, &owner);
            content->resize(owner.size());
        } else {
            projects = new ProjectManagerWindowView(day.model(), nullptr, &owner);
            projects->resize(owner.size());
        }
        owner.show();
        if (content)
            content->contentDidShow();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        XServerProbe server;
        QVERIFY(waitForSteady([&]() -> std::optional<QRect> {
            server.catchUp();
            return shownFrame(server, quint32(owner.winId()));
        }));
        QPointer<QMessageBox> question;
        if (content) {
            EntryRowView *row = content->dayList()->entryRow(entry->id());
            QVERIFY(row);
            row->confirmDelete();
            question = row->deleteConfirmation();
        } else {
            ProjectDetailView *detail = projects->projectsView()->detail();
            QVERIFY(detail);
            detail->deleteButton()->click();
            question = detail->confirmation();
        }
        QVERIFY(question);
        QVERIFY(QTest::qWaitForWindowExposed(question));
        const auto shown =
            shownFrames(server, quint32(owner.winId()), [&] { return question ? quint32(question->winId()) : 0; });
        QVERIFY2(shown, "the window or its question is not shown");
        verifyCentred(*shown, placed);
    }
};

TICKWELL_TEST(AlertCentredAtLaunchTest)
#include "AlertCentredAtLaunchTest.moc"
