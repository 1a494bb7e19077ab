#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// The 36-character UUID text, without braces, in the case each key needs.
QString uuidUpper(const QUuid &id);
QString uuidLower(const QUuid &id);

// Strict reading of the 36-character form (either case); braces and other forms are refused.
std::optional<QUuid> uuidFromText(const QString &text);
