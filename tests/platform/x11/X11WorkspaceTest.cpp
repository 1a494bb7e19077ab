/*
 * Checks x11OnCurrentWorkspace by writing the two properties it depends on, with the test itself
 * in the window manager's place. Each row gives the current workspace, set on the root window, the
 * window's own workspace, and the answer expected from the pair. A value of unsaid deletes the
 * property, so nothing left on the root window from before can influence the row.
 */
#include "TestRegistry.h"
#include "platform/X11Connection.h"
#include "platform/X11Workspace.h"

#include <QTest>
#include <QWindow>

namespace {

// Not said: the property is removed.
constexpr qint64 unsaid = -1;
// The value by which a window asks to be on all desktops. Held in 64 bits it stays distinct from
// unsaid, since -1 cast to quint32 would be the same number.
constexpr qint64 everyWorkspace = 0xFFFFFFFF;

void say(const X11Connection &x11, xcb_window_t window, const char *name, qint64 value)
{
    const xcb_atom_t atom = x11.atom(name);
    if (value == unsaid) {
        xcb_delete_property(x11.connection, window, atom);
    } else {
        const auto cardinal = quint32(value);
        xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 1, &cardinal);
    }
}

} // namespace

// Whether a window is on the workspace the user is on, as the window manager says; where it says
// nothing, the window counts as there.
class X11WorkspaceTest : public QObject
{
    Q_OBJECT

private slots:
    void onTheWorkspaceTheUserIsOn_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("own");
        QTest::addColumn<bool>("there");
        QTest::newRow("no workspaces") << unsaid << unsaid << true;
        QTest::newRow("no current one said") << unsaid << qint64(1) << true;
        QTest::newRow("not put on one yet") << qint64(0) << unsaid << true;
        QTest::newRow("the same one") << qint64(1) << qint64(1) << true;
        QTest::newRow("another one") << qint64(0) << qint64(1) << false;
        QTest::newRow("another one, the user on a later one") << qint64(2) << qint64(0) << false;
        QTest::newRow("every one") << qint64(0) << everyWorkspace << true;
    }
    void onTheWorkspaceTheUserIsOn()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, own);
        QFETCH(bool, there);
        const auto x11 = X11Connection::current();
        QVERIFY(x11);
        QWindow window;
        // Creates the native window without showing it, so that there is an id to set the property
        // on.
        window.create();
        say(*x11, x11->root, "_NET_CURRENT_DESKTOP", current);
        say(*x11, xcb_window_t(window.winId()), "_NET_WM_DESKTOP", own);
        QCOMPARE(x11OnCurrentWorkspace(window), there);
        // The root window outlives the test window, so its property is removed here.
        say(*x11, x11->root, "_NET_CURRENT_DESKTOP", unsaid);
    }
};

TICKWELL_TEST(X11WorkspaceTest)
#include "X11WorkspaceTest.moc"
