#pragma once

#include <QString>
#include <QTimeZone>
#include <optional>

// The zone of a Harvest time-zone name ("Eastern Time (US & Canada)"), or of a tz database
// identifier given as the name; none for an absent, empty or unknown name.
std::optional<QTimeZone> harvestTimeZone(const std::optional<QString> &name);
