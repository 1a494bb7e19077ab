#pragma once

#include "BundleInfo.h"

#include <QSet>
#include <QString>

// The URL schemes the application registers, in lower case: a pairing link's scheme must be one.
QSet<QString> bundleURLSchemes(const BundleInfo &bundle = BundleInfo::main());
