#pragma once

#include "updater/InstalledBundle.h"
#include "updater/SelfUpdaterPresenter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Release folders, archives and install trees for the updater's tests.
namespace UpdaterScene {

inline const QString identifier = QStringLiteral("com.marovane.tick-well");

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A release folder: bundle-info.json, bin/tickwell (the fake application) and a data file.
inline void makeRelease(const QString &folder, const QString &version, const QString &bundleIdentifier = identifier)
{
    QDir().mkpath(folder + QStringLiteral("/bin"));
    writeFile(folder + QStringLiteral("/") + InstalledBundle::fileName,
              InstalledBundle{bundleIdentifier, version, QStringLiteral("7")}.encoded());
    const QString program = folder + QStringLiteral("/bin/tickwell");
    QFile::remove(program);
    QVERIFY(QFile::copy(QStringLiteral(FAKE_INSTALLED_APP), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    writeFile(folder + QStringLiteral("/share/notes.txt"), "release " + version.toUtf8());
}

// Zips `entries` (relative to `base`) into `archive`, keeping symbolic links as links.
inline void zip(const QString &base, const QStringList &entries, const QString &archive)
{
    QProcess zip;
    zip.setWorkingDirectory(base);
    zip.start(QStringLiteral("zip"), QStringList{QStringLiteral("-qry"), archive} + entries);
    QVERIFY(zip.waitForFinished(30000));
    QCOMPARE(zip.exitCode(), 0);
}

// Every path under `folder` with its kind and content (links by target), hashed: equal trees give
// equal hashes.
inline QByteArray treeHash(const QString &folder)
{
    QStringList lines;
    QDirIterator entries(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString relative = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            lines << relative + QStringLiteral(" -> ") + entry.symLinkTarget();
        } else if (entry.isFile()) {
            QFile file(entry.filePath());
            file.open(QIODevice::ReadOnly);
            lines << relative + QStringLiteral(" ")
                         + QString::fromLatin1(
                             QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        } else {
            lines << relative + QStringLiteral("/");
        }
    }
    lines.sort();
    return QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
}

inline QString fileSha256(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// Entries of `parent` whose names start with `prefix` (staging and previous folders).
inline QStringList leftovers(const QString &parent, const QString &prefix)
{
    return QDir(parent).entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Records the updater's windows; the error alert is dismissed at once.
class RecordingUpdaterWindows final : public SelfUpdaterPresenter
{
public:
    void showProgress(ProgressWindowState &) override { ++shows; }
    void closeProgress() override { ++closes; }
    QCoro::Task<> showError(const QString &message) override
    {
        errors << message;
        co_return;
    }

    int shows = 0;
    int closes = 0;
    QStringList errors;
};

} // namespace UpdaterScene
