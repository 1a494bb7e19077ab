#pragma once

#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "prefs/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// Reads with `read` what the damaged store file at `path` still holds, leaving the file and its
// write-ahead log as they were found. A change made last before a kill is still in the log, and
// reading the two in place would write the log's index beside them: a copy of both is read. Without
// a log, or when that read fails, the file alone is read, as damage elsewhere in it seldom reaches
// the pages read. `what` names what is read in the log lines; `nothing` is given when no read works.
template <typename Read>
auto readDamagedStoreFile(const StoreSchema &schema, const QString &path, const QString &what, Read &&read,
                          decltype(read(std::declval<StoreContainer &>())) nothing)
{
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo(log).size() > 0) {
        QTemporaryDir folder;
        const QString copy = folder.path() + QStringLiteral("/store");
        try {
            if (folder.isValid() && QFile::copy(path, copy) && QFile::copy(log, copy + QStringLiteral("-wal"))) {
                StoreContainer container(schema, copy, StoreContainer::Access::salvageCopy);
                return read(container);
            }
        } catch (const AppError &error) {
            qCWarning(Log::store).noquote()
                << QStringLiteral("%1 could not be read from %2 with its write-ahead log: %3")
                       .arg(what, path, error.logDescription());
        }
    }
    try {
        StoreContainer container(schema, path, StoreContainer::Access::salvage);
        return read(container);
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote()
            << QStringLiteral("%1 could not be read from %2: %3").arg(what, path, error.logDescription());
    }
    return nothing;
}
