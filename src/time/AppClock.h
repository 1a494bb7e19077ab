#pragma once

#include <QDateTime>
#include <optional>

// The one source of "now". Tests fix it; everything else only reads it.
namespace AppClock {

QDateTime now();

// A fixed instant (or none to follow the system clock again). Tests use FixedClock instead.
void setFixedNow(std::optional<QDateTime> instant);
std::optional<QDateTime> fixedNow();

} // namespace AppClock
