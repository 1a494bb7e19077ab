#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An X server of the test's own (Xvfb on a display it picks, 1280×800) and xdotool on it, for
// programs the test starts there: their windows are found by title and driven by real key events.
class TestXServer
{
public:
    TestXServer();
    ~TestXServer();
    TestXServer(const TestXServer &) = delete;
    TestXServer &operator=(const TestXServer &) = delete;

    // Empty when the server did not start (Xvfb missing).
    QString display() const { return m_display; }
    // The environment for a Qt program on this display.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Runs xdotool on this display; its output, empty when it found nothing.
    QString xdotool(const QStringList &arguments) const;
    // The visible windows titled `title`, exactly.
    QStringList windowsTitled(const QString &title) const;
    // The visible windows of a process, its popups among them.
    int windowCount(qint64 pid) const;
    QString focusedWindow() const;
    // Keys as the keyboard sends them, to the window holding the input focus.
    void press(const QStringList &keys) const;
    void type(const QString &text) const;

private:
    QProcess m_server;
    QString m_display;
};
