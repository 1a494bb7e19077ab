#include "StoreDamageNote.h"

#include "platform/AtomicFile.h"

#include <QFile>

namespace StoreDamageNote {

QString suffix()
{
    return QStringLiteral("-damage");
}

std::optional<QString> read(const QString &storePath)
{
    QFile note(storePath + suffix());
    if (!note.exists())
        return std::nullopt;
    // A note that cannot be read still says the store was damaged.
    if (!note.open(QIODevice::ReadOnly))
        return note.errorString();
    return QString::fromUtf8(note.readAll());
}

void write(const QString &storePath, const QString &description)
{
    writeFileDurably(storePath + suffix(), description.toUtf8());
}

} // namespace StoreDamageNote
