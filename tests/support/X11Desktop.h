/*
 * Runs openbox and trayer as child processes and decides that each is ready by asking the X
 * server, not by watching the process. Both start methods launch their program and then poll a
 * check until it holds or about ten seconds have passed; a false result means the announcement
 * never came. The checks share Qt's own X connection, so a QGuiApplication on the xcb platform
 * must exist before the object and outlive its use.
 */
#pragma once

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

// The small desktop a user runs on the test's X server: the openbox window manager and an XEmbed
// tray (trayer) at one edge of the screen. Each is ready once it has announced itself on the root
// window; both end with the object.
class X11Desktop
{
public:
    X11Desktop()
    {
        // The connection belongs to Qt and is only borrowed, so nothing here closes it.
        m_connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Their caches and settings stay out of the user's home.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_windowManager.setProcessEnvironment(environment);
        m_tray.setProcessEnvironment(environment);
    }
    ~X11Desktop()
    {
        stop(m_tray);
        stop(m_windowManager);
    }
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    bool startWindowManager()
    {
        m_windowManager.start(QStringLiteral("openbox"), {});
        return waitFor([this] { return hasWindowManager(); });
    }

    // A tray at `edge` ("top", "bottom", "left", "right"), its icons at `align` of that edge.
    bool startTray(const QString &edge, const QString &align)
    {
        // A QProcess that is still running refuses a second start, so a call with another edge
        // first ends the earlier tray.
        stop(m_tray);
        m_tray.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), edge, QStringLiteral("--align"), align, QStringLiteral("--widthtype"),
                      QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24"),
                      QStringLiteral("--transparent"), QStringLiteral("false")});
        return waitFor([this] { return hasTray(); });
    }

private:
    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        // A process that ignores the polite request for 3 seconds is killed; the last wait then
        // collects it.
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }

    static bool waitFor(const std::function<bool()> &ready)
    {
        // At most 200 checks, 50 ms apart. The pause runs the event loop, so Qt and the child
        // processes' notifications carry on meanwhile.
        for (int waited = 0; waited < 10000; waited += 50) {
            if (ready())
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    xcb_atom_t atom(const char *name) const
    {
        // The 0 asks the server to create a missing atom, so the name resolves even before openbox
        // or trayer has used it.
        const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool hasWindowManager() const
    {
        const auto cookie =
            xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        // A missing property has length 0; one window id is 4 bytes. A failed request gives no
        // reply and counts as not ready.
        return reply && xcb_get_property_value_length(reply.get()) >= int(sizeof(xcb_window_t));
    }

    bool hasTray() const
    {
        const auto cookie = xcb_get_selection_owner(m_connection, atom("_NET_SYSTEM_TRAY_S0"));
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
            xcb_get_selection_owner_reply(m_connection, cookie, nullptr), &std::free);
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    // Declared before the processes, so it is destroyed after them and the folder outlasts the
    // programs using it.
    QTemporaryDir m_home;
    QProcess m_windowManager;
    QProcess m_tray;
};
