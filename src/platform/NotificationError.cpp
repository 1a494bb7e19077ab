/*
 * Builds the error from its description alone; AppError's other arguments stay empty.
 */
#include "NotificationError.h"

NotificationError::NotificationError(const QString &description) : AppError({}, {}, description) {}
