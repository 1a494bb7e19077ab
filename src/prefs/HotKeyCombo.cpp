/*
 * Converts a shortcut to and from a JSON object with three required fields.
 */
#include "HotKeyCombo.h"

#include "text/JsonRead.h"

#include <QJsonObject>

QJsonValue HotKeyCombo::toJson() const
{
    // The casts pick the qint64 constructor, since a quint32 would be ambiguous between
    // QJsonValue's number types.
    return QJsonObject{
        {QStringLiteral("keyCode"), qint64(keyCode)},
        {QStringLiteral("modifiers"), qint64(modifiers)},
        {QStringLiteral("display"), display},
    };
}

std::optional<HotKeyCombo> HotKeyCombo::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto keyCode = JsonRead::integer<quint32>(object.value(QStringLiteral("keyCode")));
    const auto modifiers = JsonRead::integer<quint32>(object.value(QStringLiteral("modifiers")));
    const auto display = JsonRead::string(object.value(QStringLiteral("display")));
    // A non-object reads as an empty object above, so all failures end here.
    if (!json.isObject() || !keyCode || !modifiers || !display)
        return std::nullopt;
    return HotKeyCombo{*keyCode, *modifiers, *display};
}
