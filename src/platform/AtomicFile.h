#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `bytes` all at once (QSaveFile): a crash or a full disk leaves the
// old file or none, never a part. Throws FileAccessError.
void writeFileAtomically(const QString &path, const QByteArray &bytes);
