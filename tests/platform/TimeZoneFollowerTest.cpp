/*
 * Checks that local time follows the system's zone file when it is replaced while the program
 * runs. The tests swap a link in a temporary folder instead of the real file. They also cover how
 * the TZ variable is treated: it stays unset if it was unset, and a zone already chosen there is
 * kept.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/TimeZoneFollower.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TimeZoneFollowerTest : public QObject
{
    Q_OBJECT

private slots:
    void followsAReplacedZoneFile()
    {
        QTemporaryDir folder;
        const QString zoneFile = folder.filePath(QStringLiteral("localtime"));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), zoneFile));
        // With a leading colon the C library takes the rest of TZ as a file to read, so local time
        // comes from the test's own link.
        TimeZoneGuard guard(':' + QFile::encodeName(zoneFile));
        // A January date avoids summer time: Berlin is one hour ahead of UTC, New York five
        // behind.
        const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
        QCOMPARE(winter.toLocalTime().offsetFromUtc(), 3600);

        TimeZoneFollower follower(zoneFile);
        QSignalSpy changed(&follower, &TimeZoneFollower::timeZoneChanged);
        QVERIFY(QFile::remove(zoneFile));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/zoneinfo/America/New_York"), zoneFile));
        // Removing and linking are two changes to the folder, so more than one signal is allowed.
        QTRY_VERIFY(changed.count() >= 1);
        QCOMPARE(winter.toLocalTime().offsetFromUtc(), -5 * 3600);
    }

    void anUnsetZoneStaysUnset()
    {
        QTemporaryDir folder;
        const QString zoneFile = folder.filePath(QStringLiteral("localtime"));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), zoneFile));
        TimeZoneGuard guard("UTC");
        // The follower must find TZ unset when it is built; it should then report the change
        // without setting the variable.
        qunsetenv("TZ");

        TimeZoneFollower follower(zoneFile);
        QSignalSpy changed(&follower, &TimeZoneFollower::timeZoneChanged);
        QVERIFY(QFile::remove(zoneFile));
        QVERIFY(QFile::link(QStringLiteral("/usr/share/zoneinfo/America/New_York"), zoneFile));
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(!qEnvironmentVariableIsSet("TZ"));
    }

    void aChosenZoneIsKept()
    {
        TimeZoneGuard guard("Europe/Berlin");
        // TZ already names a zone, so the file passed here must not replace it.
        TimeZoneFollower::pinProcessZone(QStringLiteral("/etc/localtime"));
        QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    }
};

TICKWELL_TEST(TimeZoneFollowerTest)
#include "TimeZoneFollowerTest.moc"
