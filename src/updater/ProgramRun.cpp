/*
 * Runs one outside tool to its end or its time limit and gathers the outcome in a single value.
 * run() returns early when the tool cannot be found, cannot start or takes too long, leaving the
 * later fields at their defaults; failureText() therefore tests the flags in that same order.
 */
#include "ProgramRun.h"

#include <QCoroProcess>
#include <QProcess>
#include <QStandardPaths>

QString ProgramRun::failureText() const
{
    if (!started)
        return startError;
    if (timedOut)
        return QStringLiteral("timed out");
    if (crashed)
        return QStringLiteral("crashed");
    const QString message = QString::fromUtf8(errorOutput).trimmed();
    // A tool that ends with status 2 and wrote no error text yields "exit status 2".
    return message.isEmpty() ? QStringLiteral("exit status %1").arg(exitCode) : message;
}

QCoro::Task<ProgramRun> ProgramRun::run(const QString &program, const QStringList &arguments,
                                        std::chrono::milliseconds timeout)
{
    QProcess process;
    // A tool that asks for input reads end of file at once instead of hanging until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    ProgramRun result;
    // A program that cannot start is caught here: awaiting its start would wait for good.
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        result.startError = QStringLiteral("%1 was not found").arg(program);
        co_return result;
    }
    result.started = co_await qCoro(process).start(found, arguments);
    if (!result.started) {
        result.startError = process.errorString();
        co_return result;
    }
    if (!co_await qCoro(process).waitForFinished(timeout)) {
        result.timedOut = true;
        process.kill();
        // Gives the killed process up to one second to end before the QProcess is destroyed. Its
        // output is not collected.
        process.waitForFinished(1000);
        co_return result;
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errorOutput = process.readAllStandardError();
    co_return result;
}
