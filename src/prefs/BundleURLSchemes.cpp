/*
 * Collects a bundle's URL schemes into a lower-case set; spellings differing only in case merge.
 */
#include "BundleURLSchemes.h"

QSet<QString> bundleURLSchemes(const BundleInfo &bundle)
{
    QSet<QString> schemes;
    for (const QString &scheme : bundle.urlSchemes)
        schemes.insert(scheme.toLower());
    return schemes;
}
