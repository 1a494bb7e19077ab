/*
 * Folds the case of both texts, then reduces the locale's answer to -1, 0 or 1.
 */
#include "LocalizedCaseInsensitiveCompare.h"

int localizedCaseInsensitiveCompare(const QString &a, const QString &b)
{
    const int order = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
