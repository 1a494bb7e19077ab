/*
 * Derives repeatable ids: the same namespace and the same name bytes give the same UUID.
 */
#include "NameBasedUUID.h"

QUuid nameBasedUUIDNamespace()
{
    static const QUuid ns(QStringLiteral("5d8c1f7a-3b2e-4c6d-9a41-7e0f2b8d6c53"));
    return ns;
}

QUuid makeNameBasedUUID(const QUuid &ns, const QString &name)
{
    return QUuid::createUuidV5(ns, name.toUtf8());
}
