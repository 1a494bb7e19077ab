/*
 * Converts the remembered frames to and from JSON, and tests whether a frame is usable. Both
 * directions are all or nothing: one bad rectangle makes the whole result Undefined or nullopt.
 * Decoding checks only the shape of the JSON, so callers still need isValidFrame before they use a
 * rectangle.
 */
#include "MainWindowFrames.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

std::optional<std::pair<double, double>> pairFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    const QJsonArray array = json.toArray();
    // Tests the JSON type, so a number written as a string, such as "800", is refused and not
    // converted.
    if (array.size() != 2 || !array.at(0).isDouble() || !array.at(1).isDouble())
        return std::nullopt;
    return std::pair{array.at(0).toDouble(), array.at(1).toDouble()};
}

std::optional<QRectF> rectFromJson(const QJsonValue &json)
{
    if (!json.isArray() || json.toArray().size() != 2)
        return std::nullopt;
    const auto origin = pairFromJson(json.toArray().at(0));
    const auto size = pairFromJson(json.toArray().at(1));
    if (!origin || !size)
        return std::nullopt;
    // [[10, 20], [800, 600]] becomes a rectangle at (10, 20), 800 wide and 600 high.
    return QRectF(origin->first, origin->second, size->first, size->second);
}

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

} // namespace

bool MainWindowFrames::isValidFrame(const QRectF &rect)
{
    // An infinite width would pass the comparison with 0, hence the separate test.
    return isFinite(rect) && rect.width() > 0 && rect.height() > 0;
}

QJsonValue MainWindowFrames::toJson() const
{
    QJsonObject object;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        const QRectF &r = it.value();
        if (!isFinite(r))
            return QJsonValue(QJsonValue::Undefined); // JSON has no non-finite numbers
        object.insert(it.key(), QJsonArray{QJsonArray{r.x(), r.y()}, QJsonArray{r.width(), r.height()}});
    }
    return object;
}

std::optional<MainWindowFrames> MainWindowFrames::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    MainWindowFrames frames;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto rect = rectFromJson(it.value());
        if (!rect)
            return std::nullopt;
        frames.byKey.insert(it.key(), *rect);
    }
    // An empty object gives an empty map, which differs from nullopt.
    return frames;
}
