/*
 * Keeps compiled patterns for the whole process and reads integers out of their matches.
 * firstCapturedInteger takes its expression from the cache, matches the text and hands the first
 * group to a strict parser, which answers overflow with none. A mutex guards the shared table,
 * while compiling runs outside it.
 */
#include "PatternCapture.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <limits>

namespace {

struct PatternCache {
    QMutex mutex;
    QHash<QString, QRegularExpression> expressions;
};

PatternCache &cache()
{
    static PatternCache shared;
    return shared;
}

// An optional sign, then only ASCII digits, within the 64-bit range.
std::optional<qint64> strictInteger(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    // Accumulate as a negative number so the lowest value fits too.
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Checked before multiplying, because signed overflow is undefined. With value
        // -922337203685477580, digit 8 passes and lands exactly on the minimum; digit 9 raises the
        // limit to -922337203685477579 and gives none.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 reads only with a minus
        // sign.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        return -value;
    }
    return value;
}

} // namespace

QRegularExpression unicodeRegularExpression(const QString &pattern)
{
    QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

std::optional<QRegularExpression> cachedRegularExpression(const QString &pattern)
{
    PatternCache &shared = cache();
    {
        const QMutexLocker lock(&shared.mutex);
        const auto found = shared.expressions.constFind(pattern);
        if (found != shared.expressions.cend())
            return *found;
    }
    // The lock is released here, so a slow compile does not block other threads. Two threads may
    // compile the same pattern; the later insert replaces an equivalent expression.
    const QRegularExpression expression = unicodeRegularExpression(pattern);
    if (!expression.isValid())
        return std::nullopt;
    const QMutexLocker lock(&shared.mutex);
    shared.expressions.insert(pattern, expression);
    return expression;
}

std::optional<qint64> firstCapturedInteger(const QString &pattern, const QString &text)
{
    const auto expression = cachedRegularExpression(pattern);
    if (!expression || expression->captureCount() < 1)
        return std::nullopt;
    const QRegularExpressionMatch match = expression->match(text);
    if (!match.hasMatch() || match.capturedStart(1) < 0)
        return std::nullopt;
    return strictInteger(match.capturedView(1));
}
