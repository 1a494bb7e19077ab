/*
 * Keeps settings in a map that lives as long as the object, and reports success for every change.
 * Sealing empties the map for good, because later writes are dropped while reads and removals go
 * on working.
 */
#pragma once

#include "Defaults.h"

#include <QMap>

// A volatile suite: tests, and in-memory runs when no ephemeral file suite can be made.
class MemoryDefaults final : public Defaults
{
public:
    QVariant value(const QString &key) const override { return m_values.value(key); }
    bool setValue(const QString &key, const QVariant &value) override
    {
        // A dropped write still returns true, so callers see no error after sealing.
        if (!m_sealed)
            m_values.insert(key, value);
        return true;
    }
    bool remove(const QString &key) override
    {
        m_values.remove(key);
        return true;
    }
    QStringList keys() const override { return m_values.keys(); }
    bool clear() override
    {
        m_values.clear();
        return true;
    }
    bool eraseAndSeal() override
    {
        m_values.clear();
        m_sealed = true;
        return true;
    }

private:
    QMap<QString, QVariant> m_values;
    bool m_sealed = false;
};
