#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One typed time, read: the instant it names, the echo shown under the field, and whether the
// text was understood (exactly when there is a date).
struct ParsedTime {
    std::optional<QDateTime> date;
    QString echo;
    bool recognized = false;
};
