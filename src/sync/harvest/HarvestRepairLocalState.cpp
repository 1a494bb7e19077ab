/*
 * Converts a snapshot of a local entry and its link to and from JSON and compares two snapshots.
 * The small date and UUID helpers are shared with the journal event, so both report a bad value in
 * the same way, naming its key. Writing supports both date forms, but reading goes through
 * readDate and so accepts the pending-file form only.
 */
#include "HarvestRepairLocalState.h"

#include "net/JsonDecodingError.h"
#include "net/JsonObjectReader.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

namespace HarvestRepairJson {

QJsonValue date(const QDateTime &instant, HarvestRepairDateForm form)
{
    if (form == HarvestRepairDateForm::pendingFile)
        return jsonFromDate(instant);
    // The Z is literal text in the format and converts nothing, hence toUTC first. Fractions are
    // cut: 12:00:00.750 is logged as 12:00:00Z.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QDateTime readDate(const QJsonValue &value, const char *key)
{
    const auto date = dateFromJson(value);
    if (!date)
        throw JsonDecodingError(QStringLiteral("\"%1\" is not a date").arg(QLatin1String(key)));
    return *date;
}

std::optional<QDateTime> readOptionalDate(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key gives undefined, so missing and null both read as no value, while a present
    // value of the wrong kind still throws.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return readDate(value, key);
}

QUuid readUuid(const QJsonValue &value, const char *key)
{
    // A value that is not a string takes the same path as malformed text, so both end in the one
    // error below.
    const auto id = value.isString() ? uuidFromText(value.toString()) : std::nullopt;
    if (!id)
        throw JsonDecodingError(QStringLiteral("\"%1\" is not a UUID").arg(QLatin1String(key)));
    return *id;
}

std::optional<QUuid> readOptionalUuid(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return readUuid(value, key);
}

} // namespace HarvestRepairJson

using namespace HarvestRepairJson;

QJsonObject HarvestRepairLocalState::toJson(HarvestRepairDateForm form) const
{
    QJsonObject object{{QStringLiteral("id"), uuidUpper(id)},
                       {QStringLiteral("dirty"), dirty},
                       {QStringLiteral("deleting"), deleting}};
    // Absent fields are left out, not written as null, and fromJson turns the missing keys back
    // into empty optionals.
    if (remoteID)
        object.insert(QStringLiteral("remoteID"), *remoteID);
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    if (start)
        object.insert(QStringLiteral("start"), date(*start, form));
    if (end)
        object.insert(QStringLiteral("end"), date(*end, form));
    if (projectID)
        object.insert(QStringLiteral("projectID"), uuidUpper(*projectID));
    if (taskID)
        object.insert(QStringLiteral("taskID"), uuidUpper(*taskID));
    return object;
}

HarvestRepairLocalState HarvestRepairLocalState::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, "HarvestRepairLocalState");
    // The optional date and UUID helpers look up their own key and need the plain object beside
    // the reader.
    const QJsonObject object = value.toObject();
    HarvestRepairLocalState state;
    state.id = readUuid(json.value("id"), "id");
    state.dirty = json.boolean("dirty");
    state.deleting = json.boolean("deleting");
    state.remoteID = json.optionalInt64("remoteID");
    state.notes = json.optionalString("notes");
    state.start = readOptionalDate(object, "start");
    state.end = readOptionalDate(object, "end");
    state.projectID = readOptionalUuid(object, "projectID");
    state.taskID = readOptionalUuid(object, "taskID");
    return state;
}

bool operator==(const HarvestRepairLocalState &a, const HarvestRepairLocalState &b)
{
    // Notes that differ only in Unicode composition are equal: "é" as one code point matches "e"
    // followed by a combining accent. Absent notes still differ from empty ones.
    const auto normalized = [](const std::optional<QString> &text) {
        return text ? std::optional(text->normalized(QString::NormalizationForm_C)) : std::nullopt;
    };
    return a.id == b.id && a.dirty == b.dirty && a.deleting == b.deleting && a.remoteID == b.remoteID
           && normalized(a.notes) == normalized(b.notes) && a.start == b.start && a.end == b.end
           && a.projectID == b.projectID && a.taskID == b.taskID;
}
