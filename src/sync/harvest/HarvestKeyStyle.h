#pragma once

#include <QJsonValue>

// Harvest's wire keys are snake_case ("spent_date"); stores of our own (the repair journal) keep the
// field names ("spentDate"). The wire types read and write the wire form; these convert whole
// documents between the two.
enum class HarvestKeyStyle { wire, fieldNames };

namespace HarvestKeys {
// "external_reference" → "externalReference", in every object of the value.
QJsonValue toFieldNames(const QJsonValue &wire);
// "externalReference" → "external_reference", in every object of the value.
QJsonValue toWire(const QJsonValue &fieldNames);
} // namespace HarvestKeys
