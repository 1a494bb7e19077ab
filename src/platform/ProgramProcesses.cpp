/*
 * Searches /proc for another process of the same user whose executable has a given file name. Only
 * the name is compared, not the folder, so a copy started from elsewhere counts as well.
 */
#include "ProgramProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

bool otherProcessRunsProgram(const QString &programName)
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    const uint user = ::getuid();
    const QDir processes(QStringLiteral("/proc"));
    for (const QFileInfo &process : processes.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        // Only the flag matters: process folders are named by number, so entries such as "sys"
        // drop out.
        process.fileName().toLongLong(&isProcess);
        if (!isProcess || process.fileName() == self || process.ownerId() != user)
            continue;
        // "/path/to/program", or "/path/to/program (deleted)" once the file was replaced.
        const QString program = QFileInfo(process.filePath() + QStringLiteral("/exe")).symLinkTarget();
        // A link that cannot be read gives an empty name, which matches no real program name.
        const QString name = QFileInfo(program).fileName();
        if (name == programName || name == programName + QStringLiteral(" (deleted)"))
            return true;
    }
    return false;
}

bool otherProcessRunsThisProgram()
{
    return otherProcessRunsProgram(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
