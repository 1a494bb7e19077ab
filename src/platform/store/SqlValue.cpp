/*
 * Orders and converts QVariants by SQLite's rules for stored values. `compare` ranks both sides by
 * kind and looks at the values only when the ranks are equal. The other functions turn null
 * strings and arrays into empty ones and reduce an id to its key bytes.
 */
#include "SqlValue.h"

#include <cstring>

namespace {

// Ranks follow SQLite's order across types: null, numbers, text, blobs. The number 9 therefore
// sorts before the text "10".
int typeRank(const QVariant &value)
{
    if (SqlValue::isNull(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return 2;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 1;
    }
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const int common = int(std::min(a.size(), b.size()));
    const int byBytes = common > 0 ? std::memcmp(a.constData(), b.constData(), size_t(common)) : 0;
    if (byBytes != 0)
        return byBytes < 0 ? -1 : 1;
    // When the common bytes agree, the shorter array comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return false;
    default:
        return true;
    }
}

} // namespace

int SqlValue::compare(const QVariant &a, const QVariant &b)
{
    const int rankA = typeRank(a);
    const int rankB = typeRank(b);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    switch (rankA) {
    case 0:
        return 0;
    case 1:
        // Integers are compared as 64-bit values because a double would make 9007199254740993
        // equal to 9007199254740992.
        if (isInteger(a) && isInteger(b)) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 2:
        // SQLite's BINARY collation compares the UTF-8 bytes.
        return compareBytes(a.toString().toUtf8(), b.toString().toUtf8());
    default:
        return compareBytes(a.toByteArray(), b.toByteArray());
    }
}

QVariant SqlValue::text(const QString &value)
{
    if (!value.isNull())
        return QVariant(value);
    // A string truncated to nothing stays non-null, unlike QString(), which RowReader::bind would
    // write as NULL.
    QString empty(1, QLatin1Char(' '));
    empty.truncate(0);
    return QVariant(empty);
}

QVariant SqlValue::blob(const QByteArray &value)
{
    if (!value.isNull())
        return QVariant(value);
    QByteArray empty(1, '\0');
    empty.truncate(0);
    return QVariant(empty);
}

QByteArray SqlValue::identityKey(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    // An id that is not a byte array is keyed by its text, so the integer 42 and the text "42"
    // give the same key.
    return value.toString().toUtf8();
}
