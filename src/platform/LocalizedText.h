#pragma once

#include <QString>
#include <QStringList>

// The user-visible text of a dotted key from the string table; a key without text comes back unchanged.
QString localizedText(const QString &key);

// Reads the string table now, from any thread, so the first text shown need not wait for it.
void preloadLocalizedText();

// The text with %1, %2, … replaced by the arguments at once (an argument that contains "%2" stays as it is).
QString localizedText(const QString &key, const QStringList &arguments);

// The items joined as the string table's language joins a list ("a, b and c"), whatever the
// system's locale: its separators would put another language into the sentence.
QString localizedList(const QStringList &items);

// Plural forms are two keys: key + ".one" for a count of 1, key + ".other" for every other count,
// each with the count as %1.
QString localizedPlural(const QString &key, qint64 count);

// Marks a literal as a string-table key where it is stored before it is looked up, so the key check
// finds it.
inline QString textKey(const char *key)
{
    return QString::fromLatin1(key);
}

// Replaces %1 … %9 in `format` in one pass.
QString fillPlaceholders(const QString &format, const QStringList &arguments);
