/*
 * Builds the error through a private constructor, so notANumber is the way to get one; it puts the
 * field name into both texts.
 */
#include "JsonEncodingError.h"

#include "platform/LocalizedText.h"

JsonEncodingError::JsonEncodingError(QString key, QStringList arguments, QString description)
    : AppError(std::move(key), std::move(arguments), std::move(description))
{
}

JsonEncodingError JsonEncodingError::notANumber(const QString &field)
{
    return JsonEncodingError(textKey("sync.error.encoding"), {field},
                             QStringLiteral("Refused to encode \"%1\": not a finite number").arg(field));
}
