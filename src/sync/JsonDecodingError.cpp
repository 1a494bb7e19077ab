/*
 * Builds an AppError from one fixed text key and the caller's description.
 */
#include "JsonDecodingError.h"

#include "prefs/LocalizedText.h"

JsonDecodingError::JsonDecodingError(const QString &description)
    : AppError(textKey("sync.error.decoding"), {}, description)
{
}
