#include "TimeZoneFollower.h"

#include <QDateTime>
#include <QFileInfo>
#include <ctime>

TimeZoneFollower::TimeZoneFollower(QString zoneFile, QObject *parent) : QObject(parent), m_zoneFile(std::move(zoneFile))
{
    m_lastFingerprint = fingerprint();
    // The folder, because the zone file is usually a link that is replaced rather than written.
    m_watcher.addPath(QFileInfo(m_zoneFile).absolutePath());
    if (QFileInfo::exists(m_zoneFile))
        m_watcher.addPath(m_zoneFile);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TimeZoneFollower::check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TimeZoneFollower::check);
}

void TimeZoneFollower::pinProcessZone(const QString &zoneFile)
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ':' + QFile::encodeName(zoneFile));
    tzset();
}

QString TimeZoneFollower::fingerprint() const
{
    const QFileInfo info(m_zoneFile);
    return info.symLinkTarget() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
           + QString::number(info.lastModified().toMSecsSinceEpoch());
}

void TimeZoneFollower::check()
{
    if (QFileInfo::exists(m_zoneFile) && !m_watcher.files().contains(m_zoneFile))
        m_watcher.addPath(m_zoneFile);
    const QString now = fingerprint();
    if (now == m_lastFingerprint)
        return;
    m_lastFingerprint = now;
    // The C library re-reads the zone only when TZ changes: step away from it and back. An unset
    // TZ is unset again (an empty one would mean UTC).
    const bool zoneSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "UTC0");
    tzset();
    if (zoneSet)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    tzset();
    emit timeZoneChanged();
}
