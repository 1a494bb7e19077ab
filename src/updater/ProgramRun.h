#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>

// One run of an outside tool, started with an argument list (never through a shell) and ended
// after `timeout`.
struct ProgramRun {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errorOutput;
    QString startError;

    bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
    // What went wrong, for the log: the tool's own message where it gave one.
    QString failureText() const;

    static QCoro::Task<ProgramRun> run(const QString &program, const QStringList &arguments,
                                       std::chrono::milliseconds timeout);
};
