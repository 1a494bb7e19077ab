#pragma once

#include <QString>

// Pieces of SQL text the store engine builds its statements from.
namespace SqlText {

// The most ids one statement binds in an IN list; well below SQLite's limit on bound variables.
inline constexpr qsizetype idSliceSize = 500;

// An identifier in double quotes. Identifiers come from record descriptors, never from outside.
inline QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// "?,?,…" with `count` placeholders.
inline QString placeholders(qsizetype count)
{
    QString list;
    list.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            list += QLatin1Char(',');
        list += QLatin1Char('?');
    }
    return list;
}

} // namespace SqlText
