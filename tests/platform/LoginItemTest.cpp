/*
 * Checks the autostart entry that LoginItem writes, reads and removes, using temporary folders so
 * that the user's own autostart folder stays untouched. For awkward program paths the test writes
 * an entry, fetches its Exec value with execLine and decodes it with launchedProgram, which must
 * lead back to the same path. Other tests feed isEnabled hand-written entries, or put an obstacle
 * where the folder should be.
 */
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "platform/FileAccessError.h"
#include "platform/LoginItem.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

LoginItem::Entry entry(const QString &executable = QStringLiteral("/opt/tickwell/bin/tickwell"))
{
    return {QStringLiteral("tickwell"), QStringLiteral("Tickwell"), QStringLiteral("tickwell"), executable};
}

// Gives what follows "Exec=" on the first such line, or an empty string when the file cannot be
// opened or has none. An empty value also decodes to an empty program, so the comparison with the
// path then fails.
QString execLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

// The program a launcher starts for an Exec value of one quoted argument: the string value's
// escapes first, then the quoting rules, then the doubled percent sign.
QString launchedProgram(const QString &value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // First pass: a backslash and the character after it become one character, a space for "s"
        // and otherwise the character itself. A backslash at the very end is kept.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == QLatin1Char('s') ? QLatin1Char(' ') : next;
        } else {
            unescaped += value[i];
        }
    }
    if (!unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return {};
    QString program;
    // Second pass, between the outer quotes: a backslash or percent sign is dropped and the next
    // character taken as it is. A dollar sign stored as two backslashes and "$" is down to one
    // backslash after the first pass and to "$" after this one. "100%%f" gives "100%f", whereas an
    // undoubled "100%f" would give "100f" and fail the comparison.
    for (qsizetype i = 1; i < unescaped.size() - 1; ++i) {
        if (unescaped[i] == QLatin1Char('\\'))
            ++i;
        else if (unescaped[i] == QLatin1Char('"'))
            return {}; // an unescaped quote would end the argument early
        else if (unescaped[i] == QLatin1Char('%'))
            ++i;
        program += unescaped[i];
    }
    return program;
}

} // namespace

class LoginItemTest : public QObject
{
    Q_OBJECT

private slots:
    void onWritesAValidEntryNamingTheExecutable_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::newRow("plain") << QStringLiteral("/opt/tickwell/bin/tickwell");
        QTest::newRow("space") << QStringLiteral("/home/ana/My Apps/tickwell");
        // This row and those below hold characters with a meaning of their own in a quoted Exec
        // argument: the first four need a backslash, the percent sign has to be doubled.
        QTest::newRow("dollar") << QStringLiteral("/home/ana/$HOME apps/tickwell");
        QTest::newRow("quote") << QStringLiteral("/tmp/a\"b/tickwell");
        QTest::newRow("backslash") << QStringLiteral("/tmp/back\\slash/tickwell");
        QTest::newRow("backtick") << QStringLiteral("/tmp/`id`/tickwell");
        QTest::newRow("percent") << QStringLiteral("/tmp/100%f/tickwell");
    }
    void onWritesAValidEntryNamingTheExecutable()
    {
        QFETCH(QString, executable);
        QTemporaryDir config;
        // The autostart folder does not exist yet: isEnabled has to cope with that, and setEnabled
        // has to create it.
        LoginItem item(config.filePath(QStringLiteral("autostart")), entry(executable));
        QVERIFY(!item.isEnabled());

        item.setEnabled(true);

        QVERIFY(item.isEnabled());
        QCOMPARE(item.filePath(), config.filePath(QStringLiteral("autostart/tickwell.desktop")));
        QCOMPARE(launchedProgram(execLine(item.filePath())), executable);
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // A missing validator fails the test instead of skipping it, so the check cannot drop out
        // unnoticed.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: run scripts/install-deps");
        QProcess validate;
        validate.start(validator, {item.filePath()});
        QVERIFY(validate.waitForFinished());
        const QString report = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        // The output is searched as well as the exit code, and a failure prints the validator's
        // report.
        QVERIFY2(validate.exitCode() == 0 && !report.contains(QStringLiteral("error")), qPrintable(report));
    }

    void offRemovesTheEntry()
    {
        QTemporaryDir config;
        LoginItem item(config.filePath(QStringLiteral("autostart")), entry());
        item.setEnabled(true);
        item.setEnabled(false);
        QVERIFY(!QFile::exists(item.filePath()));
        QVERIFY(!item.isEnabled());
        // Switching off what is already off must pass without an exception.
        item.setEnabled(false);
    }

    void anEntrySwitchedOffByTheDesktopReadsAsOff_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("plain") << QByteArray("[Desktop Entry]\nType=Application\nName=T\nExec=t\n") << true;
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nHidden=true\nExec=t\n") << false;
        QTest::newRow("GNOME switch off")
            << QByteArray("[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=false\n") << false;
        // Hidden counts only in the Desktop Entry group; here it belongs to an action, so the
        // entry stays on.
        QTest::newRow("other group") << QByteArray("[Desktop Entry]\nExec=t\n[Desktop Action x]\nHidden=true\n")
                                     << true;
    }
    void anEntrySwitchedOffByTheDesktopReadsAsOff()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, enabled);
        QTemporaryDir config;
        // The entry is written by hand here, without setEnabled, so the test has to make the
        // folder itself.
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("autostart"))));
        LoginItem item(config.filePath(QStringLiteral("autostart")), entry());
        QFile file(item.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QCOMPARE(item.isEnabled(), enabled);
    }

    void aFileWhereTheFolderShouldBeFails()
    {
        QTemporaryDir config;
        // A plain file takes the folder's name, so creating the folder fails even for a user whom
        // permissions would not stop.
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginItem item(config.filePath(QStringLiteral("autostart")), entry());
        // The failure has to reach the caller, and the item must not claim to be on afterwards.
        QVERIFY_THROWS_EXCEPTION(FileAccessError, item.setEnabled(true));
        QVERIFY(!item.isEnabled());
    }

    void theDefaultFolderFollowsXdgConfigHome()
    {
        // Has to exist before the folder is asked for, since the answer is expected to follow the
        // config home it sets up.
        TemporaryHome home;
        QCOMPARE(LoginItem::defaultAutostartFolder(), home.configHome() + QStringLiteral("/autostart"));
    }
};

TICKWELL_TEST(LoginItemTest)
#include "LoginItemTest.moc"
