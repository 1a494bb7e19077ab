/*
 * Ties one key combination to its callbacks through a shared registrar. A registration is made
 * under this object's id, and the registrar's signals come back through the dispatch methods,
 * which pass over other ids. The callbacks are set only while a registration stands, so unregister
 * clears them along with it.
 */
#include "GlobalHotKey.h"

namespace {

// A plain counter without a lock, so the objects must be created on one thread.
quint32 takeNextID()
{
    static quint32 nextID = 1;
    return nextID++;
}

} // namespace

GlobalHotKey::GlobalHotKey(HotKeyRegistrar &registrar, QObject *parent)
    : QObject(parent), m_registrar(registrar), m_id(takeNextID())
{
    connect(&m_registrar, &HotKeyRegistrar::pressed, this, &GlobalHotKey::dispatchPress);
    connect(&m_registrar, &HotKeyRegistrar::pressRead, this, &GlobalHotKey::dispatchPressRead);
}

// Calls the registrar if a combination is still held, so the registrar must outlive this object.
GlobalHotKey::~GlobalHotKey()
{
    unregister();
}

HotKeyRegistrar::Result GlobalHotKey::registerKey(std::optional<quint32> keyCode, quint32 modifiers,
                                                  std::function<void()> onPress,
                                                  std::function<void(const KeyStreamMark &)> onPressRead)
{
    unregister();
    if (!keyCode)
        return HotKeyRegistrar::Result::registered;
    const auto result = m_registrar.registerKey(m_id, *keyCode, modifiers);
    // On a refusal the new callbacks are dropped, and the earlier combination is already gone, so
    // nothing is registered afterwards.
    if (result == HotKeyRegistrar::Result::registered) {
        m_onPress = std::move(onPress);
        m_onPressRead = std::move(onPressRead);
        m_registered = true;
    }
    return result;
}

HotKeyRegistration GlobalHotKey::registerHotKey(const std::optional<HotKeyCombo> &combo, std::function<void()> onPress,
                                                std::function<void(const KeyStreamMark &)> onPressRead)
{
    // Without a combination the key code is empty, so the old one is removed and the result is
    // still registered.
    const auto result = registerKey(combo ? std::optional(combo->keyCode) : std::nullopt, combo ? combo->modifiers : 0,
                                    std::move(onPress), std::move(onPressRead));
    switch (result) {
    case HotKeyRegistrar::Result::registered:
        return HotKeyRegistration::registered;
    case HotKeyRegistrar::Result::inUse:
        return HotKeyRegistration::inUse;
    case HotKeyRegistrar::Result::unsupported:
        break;
    }
    return HotKeyRegistration::unsupported;
}

void GlobalHotKey::unregister()
{
    if (m_registered)
        m_registrar.unregisterKey(m_id);
    m_registered = false;
    m_onPress = nullptr;
    m_onPressRead = nullptr;
}

// Pauses the registrar as a whole, not just this object's combination.
void GlobalHotKey::setRecording(bool recording)
{
    m_registrar.setPaused(recording);
}

void GlobalHotKey::dispatchPress(quint32 id)
{
    if (id != m_id || !m_onPress)
        return;
    // A copy: the action may register anew, which replaces `m_onPress`.
    const auto onPress = m_onPress;
    onPress();
}

void GlobalHotKey::dispatchPressRead(quint32 id, const KeyStreamMark &mark)
{
    if (id == m_id && m_onPressRead)
        m_onPressRead(mark);
}
