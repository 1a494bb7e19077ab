#pragma once

#include <QString>
#include <QTest>

#include <cerrno>

// While an instance lives, every fsync of a file or folder under `folder` fails with `systemError`
// (its errno), flushing nothing, as a full or read-only disk fails it. The engine's own flushes go
// through fdatasync and are left alone. One instance at a time.
class FailingFileSync
{
public:
    FailingFileSync(const QString &folder, int systemError);
    ~FailingFileSync();
    FailingFileSync(const FailingFileSync &) = delete;
    FailingFileSync &operator=(const FailingFileSync &) = delete;
};

// While an instance lives, every fsync of a file under `folder` whose name holds `nameMark` waits, as
// on a disk that stalls, until the instance ends. One instance at a time.
class StalledFileSync
{
public:
    StalledFileSync(const QString &folder, const QString &nameMark);
    ~StalledFileSync();
    StalledFileSync(const StalledFileSync &) = delete;
    StalledFileSync &operator=(const StalledFileSync &) = delete;
};

// A flush the disk refuses (column "systemError") and the key of the words the user reads for it
// (column "userKey").
inline void addDiskRefusalRows()
{
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("userKey");
    QTest::newRow("disk full") << ENOSPC << "store.error.in_use.full";
    QTest::newRow("read-only") << EROFS << "store.error.in_use.read_only";
}
