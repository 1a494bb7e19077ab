#pragma once

#include "platform/AppError.h"

// A value that JSON cannot carry (NaN or an infinity), refused rather than sent as null. The texts name
// the field, never its record's other values.
class JsonEncodingError : public AppError
{
public:
    static JsonEncodingError notANumber(const QString &field);

private:
    JsonEncodingError(QString key, QStringList arguments, QString description);
};
