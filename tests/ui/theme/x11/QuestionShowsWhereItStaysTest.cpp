#include "RealInput.h"
#include "ShownFrames.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/theme/CentredOverWindow.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Every place the window that holds a client shows at on the screen, from its first map on, as the
// server tells it on a connection of its own: the frame the window manager made around it, or the
// client itself where nothing frames it. Read from the server's own record, so that a move made
// and put right between two looks is seen too.
class ShownPlaces
{
public:
    ShownPlaces() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        roundTrip();
    }
    ~ShownPlaces() { xcb_disconnect(m_connection); }
    ShownPlaces(const ShownPlaces &) = delete;
    ShownPlaces &operator=(const ShownPlaces &) = delete;

    bool isConnected() const { return m_root != 0 && !xcb_connection_has_error(m_connection); }

    // The places `client`'s window showed at, in order, up to what the server has told by now.
    QList<QPoint> of(quint32 client)
    {
        roundTrip();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            follow(event, client);
            std::free(event);
        }
        return m_shown;
    }

private:
    // Every event the server made before the reply is queued once it is in.
    void roundTrip()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    void follow(const xcb_generic_event_t *event, quint32 client)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            m_places.insert(created->window, QPoint(created->x, created->y));
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (configured->event != m_root)
                break;
            m_places.insert(configured->window, QPoint(configured->x, configured->y));
            if (configured->window == top() && m_mapped.contains(top()))
                note(m_places.value(top()));
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto *reparented = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparented->window == client)
                m_top = reparented->parent == m_root ? client : reparented->parent;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            m_mapped.insert(mapped->window, true);
            if (mapped->window == (m_top ? m_top : client))
                note(m_places.value(mapped->window));
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *unmapped = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
            m_mapped.remove(unmapped->window);
            break;
        }
        default:
            break;
        }
        if (!m_top)
            m_top = client;
    }

    quint32 top() const { return m_top; }

    void note(const QPoint &place)
    {
        if (m_shown.isEmpty() || m_shown.last() != place)
            m_shown.append(place);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    quint32 m_top = 0;
    QHash<quint32, QPoint> m_places;
    QHash<quint32, bool> m_mapped;
    QList<QPoint> m_shown;
};

QString describe(const QList<QPoint> &places)
{
    QStringList texts;
    for (const QPoint &place : places)
        texts << QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
    return texts.join(QStringLiteral(" then "));
}

} // namespace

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
        if (windowManagerLate) {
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

    // The shell's alerts over the main window: Settings' Erase All and the About box.
    void theShellsAlertsShowWhereTheyStay_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::addColumn<QRect>("ownerPlace");
        QTest::newRow("erase all, over the window") << true << QRect(200, 120, 560, 400);
        QTest::newRow("erase all, over a window partly past the right edge") << true << QRect(700, 120, 560, 400);
        QTest::newRow("about, over the window") << false << QRect(200, 120, 560, 400);
    }

    void theShellsAlertsShowWhereTheyStay()
    {
        QFETCH(bool, erase);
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
        const auto alert = erase ? ShellAlerts::makeEraseAlert(ShellAlerts::EraseStep::first, &owner)
                                 : ShellAlerts::makeAbout(&owner);
        alert->open();
        showsWhereItStaysOver(owner, *alert, server, places);
        alert->close();
    }

    // The user asks a question (a key or a click in the window) and types its answer at once: the
    // key typed once it was asked is the question's, whenever its window comes to take it.
    void aKeyTypedAsTheQuestionIsAskedReachesIt_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::addColumn<bool>("windowManagerLate");
        QTest::addColumn<bool>("frameless");
        QTest::newRow("over a framed window") << true << false << false;
        QTest::newRow("over a frameless panel") << true << false << true;
        QTest::newRow("over a framed window, the window manager late") << true << true << false;
        QTest::newRow("over a frameless panel, the window manager late") << true << true << true;
        QTest::newRow("over a panel, no window manager") << false << false << true;
    }

    void aKeyTypedAsTheQuestionIsAskedReachesIt()
    {
        QFETCH(bool, windowManager);
        QFETCH(bool, windowManagerLate);
        QFETCH(bool, frameless);
        std::unique_ptr<WindowManagerProcess> openbox;
        if (windowManager) {
            openbox = std::make_unique<WindowManagerProcess>();
            QVERIFY2(openbox->isFraming(), "openbox frames no window");
        }
        QWidget owner(nullptr, frameless ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
        owner.setGeometry(QRect(200, 120, 560, 400));
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));

        auto *question = new QDialog(&owner);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setFixedSize(320, 140);
        keepCentredOverItsWindow(*question);
        QSignalSpy rejected(question, &QDialog::rejected);
        {
            std::unique_ptr<WindowManagerProcess::Pause> late;
            if (windowManagerLate) {
                late = std::make_unique<WindowManagerProcess::Pause>(*openbox);
                QVERIFY(late->isPaused());
            }
            question->open();
            QVERIFY(RealInput::press("Escape"));
            if (late)
                QTest::qWait(300);
        }
        QVERIFY2(QTest::qWaitFor([&] { return !rejected.isEmpty(); }, 5000),
                 "The Escape typed once the question was asked never reached it");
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
        QVERIFY2(shown.size() == 1, qPrintable(QStringLiteral("The question moved after it showed: ") + describe(shown)));
        QCOMPARE(shown.first(), frames->second.topLeft());
        const QString off = offCentre(frames->first, frames->second);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
};

TICKWELL_TEST(QuestionShowsWhereItStaysTest)
#include "QuestionShowsWhereItStaysTest.moc"
