#pragma once

#include <QString>

// While an instance lives, a file under `folder` whose owner may not write it cannot be opened for
// writing and access() says it is not writable, also for root, whom the kernel lets write it: a
// test of a read-only file runs as root (as CI does) meeting the refusal a user meets. Covers the
// calls the engine and Qt make (open64, access). One instance at a time.
class PermissionsBindRoot
{
public:
    explicit PermissionsBindRoot(const QString &folder);
    ~PermissionsBindRoot();
    PermissionsBindRoot(const PermissionsBindRoot &) = delete;
    PermissionsBindRoot &operator=(const PermissionsBindRoot &) = delete;
};
