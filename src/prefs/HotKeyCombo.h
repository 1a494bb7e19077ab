#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The global shortcut that opens quick entry. `keyCode` is the X11 keycode (physical, layout
// independent); `modifiers` keeps the stored bit values, read as Super, Shift, Alt and Ctrl.
struct HotKeyCombo {
    static constexpr quint32 commandModifier = 0x100; // Super
    static constexpr quint32 shiftModifier = 0x200;
    static constexpr quint32 optionModifier = 0x800; // Alt
    static constexpr quint32 controlModifier = 0x1000;

    quint32 keyCode = 0;
    quint32 modifiers = 0;
    QString display;

    bool operator==(const HotKeyCombo &) const = default;

    QJsonValue toJson() const;
    static std::optional<HotKeyCombo> fromJson(const QJsonValue &json);
};
