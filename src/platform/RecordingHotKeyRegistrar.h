#pragma once

#include "HotKeyRegistrar.h"

#include <QHash>
#include <QList>
#include <QSet>

// Registrations kept in a table, presses made by the caller: tests and in-memory runs.
class RecordingHotKeyRegistrar final : public HotKeyRegistrar
{
    Q_OBJECT

public:
    struct Combination {
        quint32 keyCode = 0;
        quint32 modifiers = 0;
        bool operator==(const Combination &) const = default;
    };

    using HotKeyRegistrar::HotKeyRegistrar;

    Result registerKey(quint32 id, quint32 keyCode, quint32 modifiers) override
    {
        unregisterKey(id);
        if (m_unsupported)
            return Result::unsupported;
        const Combination combination{keyCode, modifiers};
        if (taken.contains(combination))
            return Result::inUse;
        registered.insert(id, combination);
        return Result::registered;
    }
    void unregisterKey(quint32 id) override { registered.remove(id); }
    void setPaused(bool paused) override { m_paused = paused; }
    bool isSupported() const override { return !m_unsupported; }

    bool isPaused() const { return m_paused; }
    void setUnsupported(bool unsupported) { m_unsupported = unsupported; }
    // Presses the combination as a user would: whoever registered it gets the press.
    void press(const Combination &combination)
    {
        if (m_paused)
            return;
        for (auto it = registered.cbegin(); it != registered.cend(); ++it) {
            if (it.value() == combination) {
                // Nothing is typed around it here.
                emit pressRead(it.key(), KeyStreamMark{});
                emit pressed(it.key());
            }
        }
    }

    // Combinations other applications hold.
    QList<Combination> taken;
    QHash<quint32, Combination> registered;

private:
    bool m_paused = false;
    bool m_unsupported = false;
};
