#pragma once

#include "KeyStreamMark.h"

#include <QObject>

// System-wide key combinations, each under an id the caller chooses. The key code is the X11
// keycode; the modifiers are the stored bits (Super 0x100, Shift 0x200, Alt 0x800, Ctrl 0x1000).
// Implementations: key grabs on the X11 root window, a recording one.
class HotKeyRegistrar : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        registered,
        // Another application holds the combination, or the system refuses it.
        inUse,
        // This desktop offers no global grab (Wayland, or no X11 display).
        unsupported,
    };
    Q_ENUM(Result)

    using QObject::QObject;

    // Replaces what `id` held. All or nothing: a refused combination leaves nothing grabbed.
    virtual Result registerKey(quint32 id, quint32 keyCode, quint32 modifiers) = 0;
    virtual void unregisterKey(quint32 id) = 0;
    // While paused no combination is grabbed, so a key recorder sees the keys; resuming grabs
    // them again.
    virtual void setPaused(bool paused) = 0;
    // False where no combination can ever be grabbed (every registration is unsupported).
    virtual bool isSupported() const = 0;

signals:
    // One press of a registered combination, on the main thread; holding the keys down does not
    // repeat it.
    void pressed(quint32 id);
    // The same press as it is read, before `pressed` is reported: keys typed just before and after
    // it reach the focused window in between, `mark` tells which are which. For taking note only
    // (a receiver runs inside event handling).
    void pressRead(quint32 id, const KeyStreamMark &mark);
};
