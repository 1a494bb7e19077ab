#pragma once

#include <QJsonValue>
#include <QMap>
#include <QRectF>
#include <QString>
#include <optional>

// Remembered main-window frames by view key ("day", "week", "month"), kept as one JSON object
// whose values are rectangles written as [[x, y], [width, height]].
struct MainWindowFrames {
    QMap<QString, QRectF> byKey;

    bool operator==(const MainWindowFrames &) const = default;

    // Finite origin and size, and a size greater than 0 both ways.
    static bool isValidFrame(const QRectF &rect);

    QJsonValue toJson() const;
    // None when the value is not an object or any one of its rectangles does not decode.
    static std::optional<MainWindowFrames> fromJson(const QJsonValue &json);
};
