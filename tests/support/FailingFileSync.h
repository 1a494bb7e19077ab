#pragma once

#include <QString>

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
