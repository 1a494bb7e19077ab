#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

// Unpacks a release archive with unzip into a staging folder and checks what came out: one top
// folder, no symbolic link pointing outside the staging folder, and a release of the expected
// application and version with an executable "bin/tickwell".
class ArchiveUnpacker
{
public:
    struct Expected {
        QString identifier;
        QString shortVersion;
    };

    static constexpr std::chrono::seconds toolTimeout{300};

    // The unpacked release folder inside `staging`, or an empty text after a failure (logged).
    static QCoro::Task<QString> unpack(const QString &archive, const QString &staging, const Expected &expected);

    // Whether every symbolic link under `root` points inside it.
    static bool linksStayInside(const QString &root);
    // Whether `folder` holds a release of `expected` that can run.
    static bool isCompleteRelease(const QString &folder, const Expected &expected);
};
