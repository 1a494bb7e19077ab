#pragma once

#include <QString>
#include <QUuid>

// The fixed namespace of this system's name-based identifiers. It must never change once ids derived
// from it are stored.
QUuid nameBasedUUIDNamespace();

// A version-5 (SHA-1) name-based UUID of the name's UTF-8 bytes under `ns`; the name is not
// normalised, so callers prepare it (trim, lower-case) themselves.
QUuid makeNameBasedUUID(const QUuid &ns, const QString &name);
