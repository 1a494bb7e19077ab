#include "AtomicFile.h"

#include "FileAccessError.h"

#include <QSaveFile>

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        throw FileAccessError(path, message);
    }
    if (!file.commit())
        throw FileAccessError(path, file.errorString());
}
