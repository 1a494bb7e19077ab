#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

// How the readers of typed text compile their patterns: with Unicode properties, so \b, \w and \s see
// letters and spaces beyond ASCII (an accented letter is part of a word, a no-break space is a space), as
// the platform's own regular expressions do. An invalid pattern gives an invalid expression.
QRegularExpression unicodeRegularExpression(const QString &pattern);

// The integer in the first capture group of the first match of `pattern` in `text`; none without a
// match, without a capture group, when the group took no part, or when it is not a decimal integer within
// 64 bits. Safe to call from any thread.
std::optional<qint64> firstCapturedInteger(const QString &pattern, const QString &text);

// The compiled pattern (unicodeRegularExpression) from the process-wide cache, compiled and kept on first
// use. A pattern that does not compile gives none and is not kept, so the next call tries again.
std::optional<QRegularExpression> cachedRegularExpression(const QString &pattern);
