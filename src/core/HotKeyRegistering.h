#pragma once

#include "platform/KeyStreamMark.h"
#include "prefs/HotKeyCombo.h"

#include <functional>
#include <optional>

// How a hot-key registration ended.
enum class HotKeyRegistration {
    registered,
    // Another application holds the combination (or the system refuses it).
    inUse,
    // This desktop offers no global grab (Wayland); the hot-key settings say so.
    unsupported,
};

// Who holds a combination found in use, as far as this start can tell.
enum class HotKeyHolder {
    anotherProgram,
    // Another running copy of the application said it holds it.
    anotherInstance,
    // No copy of the application could be asked, and one may run beside this start.
    unknown,
};

// The one global hot key of quick entry as the model registers it.
class HotKeyRegistering
{
public:
    virtual ~HotKeyRegistering() = default;
    // Replaces any earlier registration. No combination leaves the key unregistered and counts as
    // registered. `onPress` runs on the main thread. `onPressRead` runs as the press is read, before
    // `onPress`, while keys typed around it are still on their way to the focused window (the mark
    // tells which came after it); it only takes note.
    virtual HotKeyRegistration registerHotKey(const std::optional<HotKeyCombo> &combo, std::function<void()> onPress,
                                              std::function<void(const KeyStreamMark &)> onPressRead) = 0;

protected:
    HotKeyRegistering() = default;
    HotKeyRegistering(const HotKeyRegistering &) = default;
    HotKeyRegistering &operator=(const HotKeyRegistering &) = default;
};
