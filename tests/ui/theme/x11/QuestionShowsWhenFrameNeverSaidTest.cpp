#include "QuestionOverPanel.h"
#include "TestRegistry.h"

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A window manager that says it tells a window's frame before the window maps, and never tells it
// (nor frames or maps anything: windows map as without one). Its own client on the test's display;
// gone with it.
class SilentWindowManager
{
public:
    SilentWindowManager() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_check = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_check, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        const xcb_atom_t supported = atom("_NET_SUPPORTED");
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        for (const xcb_window_t on : {m_root, m_check})
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, on, check, XCB_ATOM_WINDOW, 32, 1, &m_check);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, supported, XCB_ATOM_ATOM, 32, 1, &request);
        // Set once the server has handled the requests before.
        const Reply<xcb_get_input_focus_reply_t> handled(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &std::free);
        m_listed = check != XCB_ATOM_NONE && supported != XCB_ATOM_NONE && request != XCB_ATOM_NONE && handled;
    }
    ~SilentWindowManager()
    {
        xcb_delete_property(m_connection, m_root, atom("_NET_SUPPORTED"));
        xcb_delete_property(m_connection, m_root, atom("_NET_SUPPORTING_WM_CHECK"));
        xcb_disconnect(m_connection);
    }
    SilentWindowManager(const SilentWindowManager &) = delete;
    SilentWindowManager &operator=(const SilentWindowManager &) = delete;

    bool isListed() const { return m_listed; }

    // Mapped, and every window it is inside too: on the screen.
    bool isViewable(WId window) const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window)),
                                            nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_check = XCB_WINDOW_NONE;
    bool m_listed = false;
};

} // namespace

// A window manager that lists the question of a window's frame as one it answers and never answers
// it: the first question asked is still shown, a little late, not kept off the screen for ever. On
// a real X server; the only test of its process, so that no question was asked before.
class QuestionShowsWhenFrameNeverSaidTest : public QObject
{
    Q_OBJECT

private slots:
    void theFirstQuestionShows()
    {
        SilentWindowManager silent;
        QVERIFY2(silent.isListed(), "The window manager is not listed");
        QuestionOverPanel over;
        QVERIFY(over.show());
        const QPointer<QDialog> &question = over.question;
        question->show();
        QVERIFY2(QTest::qWaitFor([&] { return question && silent.isViewable(question->winId()); }, 8000),
                 "The question is not on the screen eight seconds after it was asked");
        // Placed as over a window that has no frame: centred over it.
        QTRY_VERIFY2((question->geometry().center() - over.panel.geometry().center()).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("The question is at %1,%2")
                                    .arg(question->geometry().x())
                                    .arg(question->geometry().y())));
        question->close();
    }
};

TICKWELL_TEST(QuestionShowsWhenFrameNeverSaidTest)
#include "QuestionShowsWhenFrameNeverSaidTest.moc"
