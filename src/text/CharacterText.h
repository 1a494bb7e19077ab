#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Texts as users see them: user-perceived characters (grapheme clusters) and canonical equivalence.
// Names typed by people are compared with these, so "é" typed as one code point or as "e" plus an
// accent is the same character, and a prefix never ends inside a character.
namespace CharacterText {

// The canonical composed form (NFC); canonically equivalent texts give equal strings.
QString canonical(const QString &text);

// The user-perceived characters of `text`, as views into it (keep `text` alive while using them).
QList<QStringView> characters(QStringView text);

// The number of user-perceived characters.
qsizetype characterCount(QStringView text);

// Whether a character starts at `position` (0 and the end count as boundaries).
bool isCharacterBoundary(QStringView text, qsizetype position);

// `text` begins with `prefix` and the prefix ends on a character boundary of `text`.
// Both are expected in canonical form.
bool startsWithCharacters(QStringView text, QStringView prefix);

// Compares by Unicode code points (not UTF-16 code units), without regard to locale.
// Negative, zero or positive like strcmp.
int compareCodePoints(QStringView a, QStringView b);

} // namespace CharacterText
