/*
 * Decodes one page of the changes feed, passing each record array through one shared template that
 * relies on the record type's fromJson and typeName.
 */
#include "ChangesResponse.h"

#include "net/JsonDecodingError.h"
#include "net/JsonObjectReader.h"
#include "prefs/Log.h"

namespace {

template <typename Record>
QList<Record> decodeLeniently(const QJsonArray &array)
{
    QList<Record> records;
    records.reserve(array.size());
    qint64 dropped = 0;
    for (const QJsonValue &element : array) {
        // The try sits inside the loop so that a bad element costs only itself: of 10 elements
        // with 2 malformed, 8 are returned in order and the log reports 2. Other exception types
        // still end the decoding.
        try {
            records.append(Record::fromJson(element));
        } catch (const JsonDecodingError &) {
            ++dropped;
        }
    }
    if (dropped > 0)
        qCCritical(Log::sync, "Dropped %lld malformed %s record(s) from changes feed", dropped, Record::typeName);
    return records;
}

} // namespace

ChangesResponse ChangesResponse::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "ChangesResponse"), "ChangesResponse");
    ChangesResponse page;
    page.clients = decodeLeniently<ClientDTO>(json.array("clients"));
    page.projects = decodeLeniently<ProjectDTO>(json.array("projects"));
    page.tasks = decodeLeniently<TaskDTO>(json.array("tasks"));
    page.entries = decodeLeniently<EntryDTO>(json.array("entries"));
    page.breaks = decodeLeniently<BreakDTO>(json.array("breaks"));
    // The one array that is checked for first; without it the list stays empty.
    if (json.hasValue("daysOff"))
        page.daysOff = decodeLeniently<DayOffDTO>(json.array("daysOff"));
    page.cursor = json.string("cursor");
    page.hasMore = json.boolean("hasMore");
    return page;
}
