/*
 * Builds the popover id from `id` alone, so moving keeps it.
 */
#include "TimelinePlaceholder.h"

#include "text/UuidText.h"

QString TimelinePlaceholder::popoverID() const
{
    return QStringLiteral("placeholder-") + uuidUpper(id);
}
