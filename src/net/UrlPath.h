#pragma once

#include <QString>
#include <QUrl>

// `base` with `path` appended below its own path, with exactly one "/" between them.
inline QUrl urlAppendingPath(QUrl base, const QString &path)
{
    QString basePath = base.path();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    base.setPath(basePath + path);
    return base;
}
