#pragma once

#include "core/HotKeyGrabbing.h"
#include "core/HotKeyRegistering.h"
#include "platform/HotKeyRegistrar.h"

#include <QObject>
#include <functional>
#include <optional>

// One system-wide key combination and what its press runs. Every object takes the next id of the
// process (1, 2, 3, …) and runs only the presses the registrar reports under that id; the
// registrar's signal reaches the object only while it lives, so a press for an object that is gone
// runs nothing. Releasing the object unregisters its combination. Main thread only.
class GlobalHotKey final : public QObject, public HotKeyRegistering, public HotKeyGrabbing
{
    Q_OBJECT

public:
    explicit GlobalHotKey(HotKeyRegistrar &registrar, QObject *parent = nullptr);
    ~GlobalHotKey() override;

    quint32 id() const { return m_id; }
    // Removes the earlier combination first. Without a key code nothing is registered, which counts
    // as registered.
    HotKeyRegistrar::Result registerKey(std::optional<quint32> keyCode, quint32 modifiers,
                                        std::function<void()> onPress, std::function<void(const KeyStreamMark &)> onPressRead = {});
    // The stored combination, as the model registers quick entry's.
    HotKeyRegistration registerHotKey(const std::optional<HotKeyCombo> &combo, std::function<void()> onPress,
                                      std::function<void(const KeyStreamMark &)> onPressRead) override;
    void unregister();
    bool isRegistered() const { return m_registered; }
    // While a key recorder records, no combination is grabbed, so the keys it is shown reach it.
    void setRecording(bool recording);
    bool canGrab() const override { return m_registrar.isSupported(); }
    void pauseGrab() override { setRecording(true); }
    void resumeGrab() override { setRecording(false); }

private:
    void dispatchPress(quint32 id);
    void dispatchPressRead(quint32 id, const KeyStreamMark &mark);

    HotKeyRegistrar &m_registrar;
    quint32 m_id;
    std::function<void()> m_onPress;
    std::function<void(const KeyStreamMark &)> m_onPressRead;
    bool m_registered = false;
};
