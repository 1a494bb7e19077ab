#pragma once

#include "Defaults.h"

#include <QMap>

// A volatile suite: tests, and in-memory runs when no ephemeral file suite can be made.
class MemoryDefaults final : public Defaults
{
public:
    QVariant value(const QString &key) const override { return values.value(key); }
    void setValue(const QString &key, const QVariant &value) override { values.insert(key, value); }
    void remove(const QString &key) override { values.remove(key); }
    QStringList keys() const override { return values.keys(); }
    void clear() override { values.clear(); }

private:
    QMap<QString, QVariant> values;
};
