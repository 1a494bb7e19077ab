#pragma once

#include <QDebug>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

// An XEmbed tray (trayer) at one edge of the test's X screen while the object lives, its icons at
// `align` of that edge ("left", "right", "center"). It runs once it owns the tray selection.
class XEmbedTrayProcess
{
public:
    // How long it may take to start and take the tray selection: a bound for a machine whose every
    // core is busy, reached only when it never comes.
    static constexpr int startTimeoutMs = 60000;

    XEmbedTrayProcess(const QString &edge, const QString &align)
    {
        m_process.start(QStringLiteral("trayer"),
                        {QStringLiteral("--edge"), edge, QStringLiteral("--align"), align,
                         QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                         QStringLiteral("24"), QStringLiteral("--transparent"), QStringLiteral("false")});
        if (!m_process.waitForStarted(startTimeoutMs)) {
            qWarning().noquote() << "trayer did not start:" << m_process.errorString();
            return;
        }
        m_running =
            QTest::qWaitFor([this] { return hasTray() || m_process.state() == QProcess::NotRunning; }, startTimeoutMs)
            && hasTray();
        if (!m_running)
            qWarning().noquote()
                << (m_process.state() == QProcess::Running
                        ? QStringLiteral("trayer took no tray selection within %1 s").arg(startTimeoutMs / 1000)
                        : QStringLiteral("trayer ended before it took the tray selection: ")
                              + QString::fromLocal8Bit(m_process.readAllStandardError()));
    }
    ~XEmbedTrayProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
        // The server lets the selection go once it has read the client's end, which on a busy machine
        // comes after the process is gone: a next tray or wait must not find this one still there.
        if (m_running && !QTest::qWaitFor([] { return !hasTray(); }, startTimeoutMs))
            qWarning().noquote() << "the tray selection outlived trayer";
    }
    XEmbedTrayProcess(const XEmbedTrayProcess &) = delete;
    XEmbedTrayProcess &operator=(const XEmbedTrayProcess &) = delete;

    bool isRunning() const { return m_running; }

private:
    static bool hasTray()
    {
        xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        static constexpr char selection[] = "_NET_SYSTEM_TRAY_S0";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(selection) - 1, selection),
                                  nullptr),
            &std::free);
        if (!atom)
            return false;
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
            &std::free);
        return owner && owner->owner != XCB_WINDOW_NONE;
    }

    QProcess m_process;
    bool m_running = false;
};
