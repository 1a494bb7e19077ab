/*
 * Converts a backup between its value types and JSON text. Encoding walks the value and emits keys
 * in sorted order through JsonTextWriter. Decoding parses the text into an object and has each
 * record's read() pull its fields from a BackupFieldReader, which throws on the first one that
 * does not fit. The two directions are matched by hand, so a field added or renamed in a write()
 * needs the same key in the matching read(). Whether a key may be absent is decided by the read
 * call chosen for it.
 */
#include "BackupIO.h"

#include "BackupDecodingError.h"
#include "BackupFieldReader.h"
#include "JsonTextWriter.h"

namespace BackupIO {

namespace {

// Each writer emits its keys in ascending order of their text.
void write(JsonTextWriter &out, const Client &client);
// These declarations have to stand before the writeArray templates. A call in a template finds
// ordinary names only where the template is written, and lookup through the record's own namespace
// does not see into this unnamed one.
void write(JsonTextWriter &out, const Task &task);
void write(JsonTextWriter &out, const Project &project);
void write(JsonTextWriter &out, const Entry &entry);
void write(JsonTextWriter &out, const Break &pause);
void write(JsonTextWriter &out, const DayOff &dayOff);
void write(JsonTextWriter &out, const Favorite &favorite);

void write(JsonTextWriter &out, const Client &client)
{
    out.beginObject();
    out.field("code", client.code);
    out.field("createdAt", client.createdAt);
    out.field("id", client.id);
    out.field("name", client.name);
    out.field("updatedAt", client.updatedAt);
    out.endObject();
}

void write(JsonTextWriter &out, const Task &task)
{
    out.beginObject();
    out.field("createdAt", task.createdAt);
    out.field("id", task.id);
    out.field("name", task.name);
    out.field("updatedAt", task.updatedAt);
    out.endObject();
}

// An empty list is still written, as [], so on reading it stays distinct from a list that was
// absent.
template <typename Record>
void writeArray(JsonTextWriter &out, const char *key, const QList<Record> &records)
{
    out.key(key);
    out.beginArray();
    for (const Record &record : records)
        write(out, record);
    out.endArray();
}

// With no list the key is left out altogether, and optionalRecords() turns the missing key back
// into none.
template <typename Record>
void writeArray(JsonTextWriter &out, const char *key, const std::optional<QList<Record>> &records)
{
    if (records)
        writeArray(out, key, *records);
}

void write(JsonTextWriter &out, const Project &project)
{
    out.beginObject();
    out.field("clientId", project.clientId);
    out.field("clientName", project.clientName);
    out.field("code", project.code);
    out.field("colorHex", project.colorHex);
    out.field("createdAt", project.createdAt);
    out.field("id", project.id);
    out.field("isActive", project.isActive);
    out.field("name", project.name);
    // A plain list, so the key is there even for a project without tasks. Project::read depends on
    // this, as it requires "tasks".
    writeArray(out, "tasks", project.tasks);
    out.field("updatedAt", project.updatedAt);
    out.endObject();
}

// A new key goes where its text sorts, not where the field stands in the struct: "seconds",
// "spentDate" and "startedAt" follow one another because e comes before p and p before t.
void write(JsonTextWriter &out, const Entry &entry)
{
    out.beginObject();
    out.field("clientName", entry.clientName);
    out.field("createdAt", entry.createdAt);
    out.field("endedAt", entry.endedAt);
    out.field("fromHome", entry.fromHome);
    out.field("id", entry.id);
    out.field("isRunning", entry.isRunning);
    out.field("notes", entry.notes);
    out.field("projectId", entry.projectId);
    out.field("projectName", entry.projectName);
    out.field("seconds", entry.seconds);
    out.field("spentDate", entry.spentDate);
    out.field("startedAt", entry.startedAt);
    out.field("taskId", entry.taskId);
    out.field("taskName", entry.taskName);
    out.field("updatedAt", entry.updatedAt);
    out.endObject();
}

void write(JsonTextWriter &out, const Break &pause)
{
    out.beginObject();
    out.field("createdAt", pause.createdAt);
    out.field("endedAt", pause.endedAt);
    out.field("id", pause.id);
    out.field("kind", pause.kind);
    out.field("notes", pause.notes);
    out.field("spentDate", pause.spentDate);
    out.field("startedAt", pause.startedAt);
    out.field("updatedAt", pause.updatedAt);
    out.endObject();
}

void write(JsonTextWriter &out, const DayOff &dayOff)
{
    out.beginObject();
    out.field("createdAt", dayOff.createdAt);
    out.field("date", dayOff.date);
    out.field("id", dayOff.id);
    out.field("secondsOff", dayOff.secondsOff);
    out.field("updatedAt", dayOff.updatedAt);
    out.endObject();
}

// A favorite is written without an id of its own; it refers to its project and task by their ids,
// which Favorite::read requires.
void write(JsonTextWriter &out, const Favorite &favorite)
{
    out.beginObject();
    out.field("clientName", favorite.clientName);
    out.field("createdAt", favorite.createdAt);
    out.field("projectId", favorite.projectId);
    out.field("projectName", favorite.projectName);
    out.field("taskId", favorite.taskId);
    out.field("taskName", favorite.taskName);
    out.endObject();
}

} // namespace

// Designated initializers must follow the order in which the struct declares its members, so the
// order here differs from that of the written keys. They are also evaluated in this order, which
// decides the error shown: a client lacking both "name" and "createdAt" is reported for "name".
Client Client::read(const BackupFieldReader &fields)
{
    return Client{
        .id = fields.optionalId("id"),
        .name = fields.text("name"),
        .code = fields.optionalText("code"),
        .createdAt = fields.date("createdAt"),
        .updatedAt = fields.optionalDate("updatedAt"),
    };
}

// Unlike a client, a task may come without "createdAt".
Task Task::read(const BackupFieldReader &fields)
{
    return Task{
        .id = fields.optionalId("id"),
        .name = fields.text("name"),
        .createdAt = fields.optionalDate("createdAt"),
        .updatedAt = fields.optionalDate("updatedAt"),
    };
}

// "tasks" may be empty but not missing. Each task is read through a child reader, so a task
// without a name fails as, for instance, "projects[2].tasks[0].name: required key is missing".
Project Project::read(const BackupFieldReader &fields)
{
    return Project{
        .id = fields.optionalId("id"),
        .name = fields.text("name"),
        .code = fields.optionalText("code"),
        .clientId = fields.optionalId("clientId"),
        .clientName = fields.optionalText("clientName"),
        .isActive = fields.boolean("isActive"),
        .colorHex = fields.optionalText("colorHex"),
        .tasks = fields.records<Task>("tasks"),
        .createdAt = fields.optionalDate("createdAt"),
        .updatedAt = fields.optionalDate("updatedAt"),
    };
}

// The two flags are required: a missing one is an error and is not taken as false. "spentDate" is
// taken as plain text, so its form is not checked here, while the other dates must parse as
// date-times.
Entry Entry::read(const BackupFieldReader &fields)
{
    return Entry{
        .id = fields.optionalId("id"),
        .spentDate = fields.text("spentDate"),
        .seconds = fields.integer("seconds"),
        .notes = fields.optionalText("notes"),
        .isRunning = fields.boolean("isRunning"),
        .startedAt = fields.optionalDate("startedAt"),
        .endedAt = fields.optionalDate("endedAt"),
        .fromHome = fields.boolean("fromHome"),
        .projectId = fields.optionalId("projectId"),
        .taskId = fields.optionalId("taskId"),
        .projectName = fields.optionalText("projectName"),
        .clientName = fields.optionalText("clientName"),
        .taskName = fields.optionalText("taskName"),
        .createdAt = fields.optionalDate("createdAt"),
        .updatedAt = fields.optionalDate("updatedAt"),
    };
}

// Stricter than an entry: a break needs both its start and its end, besides "createdAt". "kind"
// may be absent.
Break Break::read(const BackupFieldReader &fields)
{
    return Break{
        .id = fields.optionalId("id"),
        .spentDate = fields.text("spentDate"),
        .startedAt = fields.date("startedAt"),
        .endedAt = fields.date("endedAt"),
        .notes = fields.optionalText("notes"),
        .createdAt = fields.date("createdAt"),
        .updatedAt = fields.optionalDate("updatedAt"),
        .kind = fields.optionalText("kind"),
    };
}

// "date" is read as text and "createdAt" as a date-time, so the two take different forms in the
// file. An absent "secondsOff" stays none and does not become 0.
DayOff DayOff::read(const BackupFieldReader &fields)
{
    return DayOff{
        .secondsOff = fields.optionalInteger("secondsOff"),
        .id = fields.optionalId("id"),
        .date = fields.text("date"),
        .createdAt = fields.date("createdAt"),
        .updatedAt = fields.optionalDate("updatedAt"),
    };
}

// Here the project and task ids are required, whereas an entry may lack both. A null id therefore
// fails the whole document.
Favorite Favorite::read(const BackupFieldReader &fields)
{
    return Favorite{
        .projectId = fields.id("projectId"),
        .taskId = fields.id("taskId"),
        .projectName = fields.text("projectName"),
        .clientName = fields.optionalText("clientName"),
        .taskName = fields.text("taskName"),
        .createdAt = fields.date("createdAt"),
    };
}

// The top-level keys are sorted like those of the records. For 100 entries the reserve comes to
// 1024 + 100 × 640 = 65024; it is only a starting size, and longer text still fits.
QByteArray Encoder::encode(const Backup &backup) const
{
    JsonTextWriter out;
    // Roughly what an entry takes, so the buffer grows only a few times.
    out.reserve(1024 + backup.entries.size() * 640);
    out.beginObject();
    out.field("appVersion", backup.appVersion);
    writeArray(out, "breaks", backup.breaks);
    writeArray(out, "clients", backup.clients);
    writeArray(out, "daysOff", backup.daysOff);
    // The one list here that is not optional. Its key is written even when there are no entries,
    // and decoding insists on it.
    writeArray(out, "entries", backup.entries);
    out.field("exportedAt", backup.exportedAt);
    writeArray(out, "favorites", backup.favorites);
    out.field("format", backup.format);
    out.field("includesProjectsAndClients", backup.includesProjectsAndClients);
    writeArray(out, "projects", backup.projects);
    out.field("version", backup.version);
    out.endObject();
    return out.take();
}

// Text that does not parse and fields that do not fit both surface as BackupDecodingError, so a
// caller has one type to catch.
Backup Decoder::decodeBackup(const QByteArray &json) const
{
    return decodeBackup(BackupFieldReader::parseDocument(json));
}

// Reads just these two keys, so it also works on a document whose other fields would not decode.
// The same parsed object can then go to decodeBackup() without being parsed again.
Stamp Decoder::decodeStamp(const QJsonObject &document) const
{
    const BackupFieldReader fields(document);
    return Stamp{.format = fields.text("format"), .version = fields.integer("version")};
}

Backup Decoder::decodeBackup(const QJsonObject &document) const
{
    // The root of the error paths. The child readers made for the lists point to it, and it
    // outlives them because the records are read into values before this method returns.
    const BackupFieldReader fields(document);
    // Format and version are taken over as found, without being compared with anything here. Keys
    // that are not asked for are ignored.
    return Backup{
        .format = fields.text("format"),
        .version = fields.integer("version"),
        .exportedAt = fields.date("exportedAt"),
        .appVersion = fields.optionalText("appVersion"),
        .includesProjectsAndClients = fields.boolean("includesProjectsAndClients"),
        .clients = fields.optionalRecords<Client>("clients"),
        .projects = fields.optionalRecords<Project>("projects"),
        .entries = fields.records<Entry>("entries"),
        .breaks = fields.optionalRecords<Break>("breaks"),
        .favorites = fields.optionalRecords<Favorite>("favorites"),
        .daysOff = fields.optionalRecords<DayOff>("daysOff"),
    };
}

// Built on the first call, which the language guards when threads arrive together. The one
// instance can serve several threads, since encode() is const and keeps its buffer in a local
// writer.
const Encoder &encoder()
{
    static const Encoder shared;
    return shared;
}

// Shared in the same way: decoding keeps its state in local readers, not in the decoder.
const Decoder &decoder()
{
    static const Decoder shared;
    return shared;
}

} // namespace BackupIO
