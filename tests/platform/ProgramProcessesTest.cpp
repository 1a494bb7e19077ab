#include "TestRegistry.h"
#include "platform/ProgramProcesses.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Another copy of a program, under a name no other process has: seen while it runs, from any
// folder, and no longer once it ended.
class ProgramProcessesTest : public QObject
{
    Q_OBJECT

private slots:
    void seesAnotherCopyWhileItRuns()
    {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir folder;
        const QString name = QStringLiteral("copy-%1").arg(QCoreApplication::applicationPid());
        const QString copy = folder.filePath(name);
        QVERIFY(QFile::copy(sleep, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!otherProcessRunsProgram(name));

        QProcess other;
        other.start(copy, {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        QVERIFY(otherProcessRunsProgram(name));
        QVERIFY(!otherProcessRunsProgram(name + QStringLiteral("x")));

        other.kill();
        QVERIFY(other.waitForFinished());
        QVERIFY(!otherProcessRunsProgram(name));
    }
};

TICKWELL_TEST(ProgramProcessesTest)
#include "ProgramProcessesTest.moc"
