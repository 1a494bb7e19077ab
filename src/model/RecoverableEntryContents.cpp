/*
 * Takes a snapshot of an entry and turns it into compact JSON and back. `toJson` leaves out what
 * is none, and `fromJson` reads a missing key as none again, so both must use the same key names.
 * Reading goes through two helpers that tell an absent value from one of the wrong type, and a
 * snapshot is given back only when each field could be read.
 */
#include "RecoverableEntryContents.h"

#include "StoredEntry.h"
#include "StoredProject.h"
#include "StoredTask.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

RecoverableEntryDecodeError::RecoverableEntryDecodeError(const QString &reason)
    : AppError({}, {}, QStringLiteral("The archived entry cannot be read: %1").arg(reason))
{
}

// Names are copied beside the ids, so the snapshot can still name a project or task whose id no
// longer leads anywhere. `changed`, `held` and `stoppedTimer` keep their defaults, as the entry
// alone does not tell them.
RecoverableEntryContents RecoverableEntryContents::initFromEntry(const StoredEntry &entry)
{
    RecoverableEntryContents contents;
    contents.spentDate = entry.spentDate();
    contents.startedAt = entry.startedAt();
    contents.durationSeconds = entry.durationSeconds();
    contents.notes = entry.notes();
    contents.fromHome = entry.fromHome();
    if (const auto project = entry.project()) {
        contents.projectID = project->id();
        contents.projectName = project->name();
    }
    if (const auto task = entry.task()) {
        contents.taskID = task->id();
        contents.taskName = task->name();
    }
    contents.createdAt = entry.createdAt();
    contents.updatedAt = entry.updatedAt();
    return contents;
}

QByteArray RecoverableEntryContents::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("spentDate"), spentDate);
    if (startedAt)
        object.insert(QStringLiteral("startedAt"), jsonFromDate(*startedAt));
    // Tests whether there is a duration, not its value: 0 is written as 0, and only none leaves
    // the key out.
    if (durationSeconds)
        object.insert(QStringLiteral("durationSeconds"), qint64(*durationSeconds));
    if (notes)
        object.insert(QStringLiteral("notes"), *notes);
    object.insert(QStringLiteral("fromHome"), fromHome);
    if (projectID)
        object.insert(QStringLiteral("projectID"), uuidUpper(*projectID));
    if (taskID)
        object.insert(QStringLiteral("taskID"), uuidUpper(*taskID));
    if (projectName)
        object.insert(QStringLiteral("projectName"), *projectName);
    if (taskName)
        object.insert(QStringLiteral("taskName"), *taskName);
    object.insert(QStringLiteral("createdAt"), jsonFromDate(createdAt));
    object.insert(QStringLiteral("updatedAt"), jsonFromDate(updatedAt));
    // An empty list is written as [] and stays apart from none. `held` knows no such difference,
    // so it is left out when empty.
    if (changed)
        object.insert(QStringLiteral("changed"), QJsonArray::fromStringList(*changed));
    if (!held.isEmpty())
        object.insert(QStringLiteral("held"), QJsonArray::fromStringList(held));
    // A false is written too, as it says something else than none does.
    if (stoppedTimer)
        object.insert(QStringLiteral("stoppedTimer"), *stoppedTimer);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

// A missing key and an explicit null both give none. A value that is there but that `read` refuses
// throws instead, so a damaged field is not taken for an absent one. `read` returns an optional,
// so a false or 0 it has read still counts as a result.
template <typename T, typename Read>
std::optional<T> optionalField(const QJsonObject &object, const char *key, Read read)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    auto result = read(value);
    if (!result)
        throw RecoverableEntryDecodeError(QStringLiteral("%1 has the wrong type").arg(QLatin1String(key)));
    return T(*result);
}

// Builds on `optionalField`, so a null counts as missing and throws here, while a wrong type has
// thrown before.
template <typename T, typename Read>
T requiredField(const QJsonObject &object, const char *key, Read read)
{
    auto result = optionalField<T>(object, key, read);
    if (!result)
        throw RecoverableEntryDecodeError(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    return *result;
}

// One element that is not text refuses the whole list: ["times", 3] gives none, which
// `optionalField` turns into an error for that key.
std::optional<QStringList> fieldNames(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue &name : value.toArray()) {
        if (!name.isString())
            return std::nullopt;
        names.append(name.toString());
    }
    return names;
}

} // namespace

RecoverableEntryContents RecoverableEntryContents::fromJson(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON is not enough: an array at the top parses without error and is refused here.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RecoverableEntryDecodeError(QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    // Text that is no UUID gives none for a key that is there, so `optionalField` throws rather
    // than dropping the project or task.
    const auto uuid = [](const QJsonValue &value) -> std::optional<QUuid> {
        const auto text = JsonRead::string(value);
        return text ? uuidFromText(*text) : std::nullopt;
    };

    RecoverableEntryContents contents;
    contents.spentDate = requiredField<QString>(object, "spentDate", JsonRead::string);
    contents.startedAt = optionalField<QDateTime>(object, "startedAt", dateFromJson);
    contents.durationSeconds = optionalField<qint64>(object, "durationSeconds", JsonRead::integer<qint64>);
    contents.notes = optionalField<QString>(object, "notes", JsonRead::string);
    contents.fromHome = requiredField<bool>(object, "fromHome", JsonRead::boolean);
    contents.projectID = optionalField<QUuid>(object, "projectID", uuid);
    contents.taskID = optionalField<QUuid>(object, "taskID", uuid);
    contents.projectName = optionalField<QString>(object, "projectName", JsonRead::string);
    contents.taskName = optionalField<QString>(object, "taskName", JsonRead::string);
    contents.createdAt = requiredField<QDateTime>(object, "createdAt", dateFromJson);
    contents.updatedAt = requiredField<QDateTime>(object, "updatedAt", dateFromJson);
    contents.changed = optionalField<QStringList>(object, "changed", fieldNames);
    // A missing key becomes the empty list that `toJson` left out, so a snapshot with nothing held
    // comes back equal in this field.
    contents.held = optionalField<QStringList>(object, "held", fieldNames).value_or(QStringList());
    contents.stoppedTimer = optionalField<bool>(object, "stoppedTimer", JsonRead::boolean);
    return contents;
}
