/*
 * Starts Xvfb as a child process, reads the display number from its standard output and points
 * other programs at that display. The constructor does the waiting, so the display name is settled
 * before any other method runs and stays the same afterwards. Window searches, the focus query and
 * key input all go through one helper that runs xdotool, waits for it and hands back its trimmed
 * text.
 */
#include "TestXServer.h"

#include <QRegularExpression>

namespace {

constexpr int startsWithinMs = 10000;
// xdotool waits for what it searches; a loaded machine may take long.
constexpr int toolWithinMs = 20000;

} // namespace

TestXServer::TestXServer()
{
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                            // Between two runs no client is left: no reset then.
                                            QStringLiteral("-noreset")});
    QByteArray output;
    // With -displayfd 1 the server writes its number and a newline to standard output once it
    // accepts clients, so the newline means ready: "99\n" gives ":99". The limit applies to each
    // wait, and a server that ends early also stops the loop.
    while (m_server.waitForReadyRead(startsWithinMs)) {
        output += m_server.readAllStandardOutput();
        if (output.contains('\n'))
            break;
    }
    if (!output.trimmed().isEmpty())
        m_display = QLatin1Char(':') + QString::fromLatin1(output.trimmed());
}

TestXServer::~TestXServer()
{
    m_server.terminate();
    m_server.waitForFinished(5000);
}

QProcessEnvironment TestXServer::environment(QProcessEnvironment base) const
{
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.insert(QStringLiteral("DISPLAY"), m_display);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    return base;
}

QString TestXServer::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(toolWithinMs))
        tool.kill();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QStringList TestXServer::windowsTitled(const QString &title) const
{
    // xdotool reads the name as a regular expression: "A+B" becomes ^A\+B$, so the plus stays
    // literal and longer titles do not match.
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int TestXServer::windowCount(qint64 pid) const
{
    // Without SkipEmptyParts, empty output would split into one empty string and count as a
    // window.
    return int(
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size());
}

QString TestXServer::focusedWindow() const
{
    return xdotool({QStringLiteral("getwindowfocus")});
}

void TestXServer::press(const QStringList &keys) const
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

void TestXServer::type(const QString &text) const
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}
