/*
 * Decoding failures share one text key; only the description differs.
 */
#include "JsonDecodingError.h"

#include "platform/LocalizedText.h"

JsonDecodingError::JsonDecodingError(const QString &description)
    : AppError(textKey("sync.error.decoding"), {}, description)
{
}
