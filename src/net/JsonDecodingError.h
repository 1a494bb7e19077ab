#pragma once

#include "platform/AppError.h"

// A reply body that does not decode into the expected type. The description names the type and the
// key, never a value.
class JsonDecodingError : public AppError
{
public:
    explicit JsonDecodingError(const QString &description);
};
