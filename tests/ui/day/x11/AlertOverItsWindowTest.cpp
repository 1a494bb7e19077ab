#include "DayScene.h"
#include "TestRegistry.h"
#include "XServerProbe.h"
#include "ui/day/MenuContentView.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// A window manager caught half-way through framing a window, on a connection of its own and under
// a server grab, as openbox frames a window that just mapped: it creates the frame at the screen's
// corner, reparents the window under its title bar there, and places the frame only later. In the
// same moment the window's owner moves, so that the application reads both changes at once: the
// owner's move first, then the window's place in the frame that is still at the corner.
class HalfFramingWindowManager
{
public:
    static constexpr int titleBar = 20;

    HalfFramingWindowManager() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~HalfFramingWindowManager()
    {
        if (m_frame)
            xcb_destroy_window(m_connection, m_frame);
        xcb_disconnect(m_connection);
    }
    HalfFramingWindowManager(const HalfFramingWindowManager &) = delete;
    HalfFramingWindowManager &operator=(const HalfFramingWindowManager &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    void moveOwnerAndFrame(quint32 owner, const QPoint &ownerTo, quint32 window, const QSize &size)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_grab_server(m_connection);
        move(owner, ownerTo);
        m_frame = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_frame, screen->root, 0, 0, quint16(size.width()),
                          quint16(size.height() + titleBar), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                          nullptr);
        xcb_reparent_window(m_connection, window, m_frame, 0, 0);
        xcb_map_window(m_connection, m_frame);
        move(window, QPoint(0, titleBar));
        // The application's requests wait behind the grab while its events keep coming, so it reads
        // them together.
        xcb_flush(m_connection);
        QTest::qSleep(50);
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }

private:
    void move(quint32 window, const QPoint &to)
    {
        const quint32 position[] = {quint32(to.x()), quint32(to.y())};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_frame = 0;
};

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A window with the day's content and the model's alert shown over it, both mapped.
struct AlertScene {
    DayScene day;
    QWidget owner;
    QPointer<QDialog> alert;

    bool show()
    {
        owner.setGeometry(60, 60, 560, 420);
        auto *content =
            new MenuContentView(day.model(), ContentPresentation::mainWindow, ContentViewServices{}, &owner);
        content->resize(owner.size());
        owner.show();
        if (!QTest::qWaitForWindowExposed(&owner))
            return false;
        content->contentDidShow();
        AppModel::PendingState pending = day.model().pending();
        pending.errorMessage = QStringLiteral("The entry could not be saved.");
        day.model().setPending(pending);
        if (!QTest::qWaitFor([content] { return content->currentDialog(); }))
            return false;
        alert = content->currentDialog();
        return QTest::qWaitForWindowExposed(alert);
    }
};

// Whether the owner's move reached the application while its reading of the alert's frame was the
// frame's first place at the corner: the moment the alert is placed from.
class StaleFrameWatch : public QObject
{
public:
    StaleFrameWatch(QWindow &owner, QDialog &alert) : m_alert(&alert) { owner.installEventFilter(this); }

    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move && m_alert && m_alert->windowHandle()->frameGeometry().topLeft().isNull())
            m_seen = true;
        return false;
    }

private:
    QPointer<QDialog> m_alert;
    bool m_seen = false;
};

} // namespace

// A model's alert over its window on a real X server stays centred over that window when the
// window moves while the window manager is still framing the alert.
class AlertOverItsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void staysOverItsWindowWhileTheWindowManagerFramesIt_data()
    {
        QTest::addColumn<QPoint>("ownerTo");
        QTest::newRow("to the middle") << QPoint(520, 290);
        QTest::newRow("to the right") << QPoint(980, 120);
        QTest::newRow("to the bottom") << QPoint(200, 520);
        QTest::newRow("across only") << QPoint(700, 60);
        QTest::newRow("down only") << QPoint(60, 400);
    }

    void staysOverItsWindowWhileTheWindowManagerFramesIt()
    {
        QFETCH(QPoint, ownerTo);
        // On a busy machine the application may read the owner's move before the framing comes: that
        // run is not the case, and it is played again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            AlertScene s;
            QVERIFY(s.show());
            XServerProbe server;
            QVERIFY(server.catchUp());
            StaleFrameWatch watch(*s.owner.windowHandle(), *s.alert);
            HalfFramingWindowManager windowManager;
            QVERIFY(windowManager.isConnected());
            windowManager.moveOwnerAndFrame(quint32(s.owner.winId()), ownerTo, quint32(s.alert->winId()),
                                            s.alert->size());
            QTRY_COMPARE(s.owner.windowHandle()->position(), ownerTo);
            QVERIFY(server.catchUp());
            QVERIFY(server.catchUp());
            if (!watch.seen())
                continue;

            const auto shownOwner = server.viewableRect(quint32(s.owner.winId()));
            const auto shownAlert = server.viewableRect(quint32(s.alert->winId()));
            QVERIFY(shownOwner && shownAlert);
            // The stand-in honours no later request: a move the alert asks for places the window
            // itself where its frame's corner would go, in the frame still at the screen's corner. So
            // the frame the user would see starts where the window shows and is a title bar taller.
            const QRect alertFrame(shownAlert->topLeft(),
                                   shownAlert->size() + QSize(0, HalfFramingWindowManager::titleBar));
            const QPoint off = alertFrame.center() - shownOwner->center();
            QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
                     qPrintable(QStringLiteral("The alert's frame is at %1 over its window at %2")
                                    .arg(describe(alertFrame), describe(*shownOwner))));
            return;
        }
        QFAIL("The owner's move never came while the alert was being framed");
    }
};

TICKWELL_TEST(AlertOverItsWindowTest)
#include "AlertOverItsWindowTest.moc"
