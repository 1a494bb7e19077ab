/*
 * Writes UUIDs as text and reads them back strictly. uuidFromText checks the length and each
 * position first, because Qt's own parser also accepts braces.
 */
#include "UuidText.h"

#include <cctype>

QString uuidUpper(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString uuidLower(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != QLatin1Char('-') : !isxdigit(c.toLatin1()) || c.unicode() > 127)
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // fromString answers failure with the null id, so that id counts only when the text spells it
    // out.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}
