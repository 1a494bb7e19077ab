#pragma once

#include "AppError.h"

// The notification server refused a request, was not there or did not answer in time.
class NotificationError : public AppError
{
public:
    explicit NotificationError(const QString &description);
};
