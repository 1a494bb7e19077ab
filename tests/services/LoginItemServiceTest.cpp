/*
 * Exercises the autostart switch against real files: a test hands the service a LoginItem rooted
 * in a fresh temporary directory, flips it and compares the reported state with the desktop file
 * on disk. One test passes no item at all, and the service then keeps the state in memory only.
 * Each test builds its own directory and service, so no state passes between them.
 */
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "services/LoginItemService.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only names the autostart directory and does not create it: switching on has to do that, and a
// test may first put a plain file in its place. `config` removes its directory when it is
// destroyed, so it must outlive the service.
std::unique_ptr<LoginItem> itemIn(const QTemporaryDir &config)
{
    return std::make_unique<LoginItem>(config.filePath(QStringLiteral("autostart")),
                                       LoginItem::Entry{QStringLiteral("tickwell"), QStringLiteral("Tickwell"),
                                                        QStringLiteral("tickwell"),
                                                        QStringLiteral("/opt/tickwell/tickwell")});
}

} // namespace

class LoginItemServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void switchingOnAndOff()
    {
        QTemporaryDir config;
        LoginItemService service(itemIn(config));
        QVERIFY(!service.isEnabled());
        QSignalSpy changes(&service, &LoginItemService::isEnabledChanged);
        service.setEnabled(true);
        QVERIFY(service.isEnabled());
        QCOMPARE(service.lastError(), std::optional<QString>());
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("autostart/tickwell.desktop"))));
        service.setEnabled(false);
        QVERIFY(!service.isEnabled());
        QVERIFY(!QFile::exists(config.filePath(QStringLiteral("autostart/tickwell.desktop"))));
        QCOMPARE(changes.size(), 2);
    }

    void aFailedWriteKeepsItsMessageUntilTheNextSwitch()
    {
        QTemporaryDir config;
        // A plain file sits where the directory should be, so no desktop file can be created below
        // it, whatever the permissions of the user running the test.
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginItemService service(itemIn(config));

        service.setEnabled(true);
        QVERIFY(!service.isEnabled());
        QVERIFY(service.lastError().has_value());
        QVERIFY(service.lastError()->contains(config.filePath(QStringLiteral("autostart"))));

        QVERIFY(QFile::remove(config.filePath(QStringLiteral("autostart"))));
        // The service is already off, yet this switch still clears the message of the failed one.
        service.setEnabled(false);
        QCOMPARE(service.lastError(), std::optional<QString>());
    }

    void refreshReadsWhatTheDesktopChanged()
    {
        QTemporaryDir config;
        LoginItemService service(itemIn(config));
        service.setEnabled(true);
        QFile file(config.filePath(QStringLiteral("autostart/tickwell.desktop")));
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
        file.close();
        // The appended key goes unnoticed until refresh() reads the file again.
        QVERIFY(service.isEnabled());
        service.refresh();
        QVERIFY(!service.isEnabled());
    }

    void inMemoryModeOnlyRemembers()
    {
        // Declared before the service, so that a stray write would land in this home, where the
        // last check looks for it.
        TemporaryHome home;
        LoginItemService service(nullptr);
        QVERIFY(service.isInert());
        service.setEnabled(true);
        QVERIFY(service.isEnabled());
        service.refresh();
        QVERIFY(service.isEnabled());
        service.setEnabled(false);
        QVERIFY(!service.isEnabled());
        QVERIFY(QDir(home.configHome()).isEmpty());
    }
};

TICKWELL_TEST(LoginItemServiceTest)
#include "LoginItemServiceTest.moc"
