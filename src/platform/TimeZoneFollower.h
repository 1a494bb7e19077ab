#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Local-time conversions are hot (every day key, every typed time). With TZ unset, the C library
// checks /etc/localtime on each conversion; naming the file once in TZ makes it read the zone once.
// The follower then re-reads it when the file (or the link it is) changes, so a zone change while
// the application runs is still followed.
class TimeZoneFollower : public QObject
{
    Q_OBJECT

public:
    explicit TimeZoneFollower(QString zoneFile = QStringLiteral("/etc/localtime"), QObject *parent = nullptr);

    // Sets TZ to ":<zoneFile>" when TZ is not set; a TZ the user chose stays as it is.
    static void pinProcessZone(const QString &zoneFile = QStringLiteral("/etc/localtime"));

signals:
    void timeZoneChanged();

private:
    void check();
    QString fingerprint() const;

    QString m_zoneFile;
    QString m_lastFingerprint;
    QFileSystemWatcher m_watcher;
};
