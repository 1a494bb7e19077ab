#pragma once

#include "JSONValue.h"
#include "model/SyncRecordKind.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

class StoredBreak;
class StoredClient;
class StoredDayOff;
class StoredEntry;
class StoredProject;
class StoredTask;
class StoredTevraPendingReference;
class Record;

// The `data` object a pushed upsert carries for each record kind: ids as upper-case UUID texts,
// instants in the server's sending form, days as stored, and null for every absent value.
QMap<QString, JSONValue> pushData(const StoredClient &client);
QMap<QString, JSONValue> pushData(const StoredProject &project);
QMap<QString, JSONValue> pushData(const StoredTask &task);
QMap<QString, JSONValue> pushData(const StoredEntry &entry);
QMap<QString, JSONValue> pushData(const StoredBreak &breakRecord);
QMap<QString, JSONValue> pushData(const StoredDayOff &dayOff);
// The record's data by its type; empty for a record of no synced kind.
QMap<QString, JSONValue> pushData(const Record &record);

// Puts the references a pull kept for records not held here into a record's data, as the server
// holds them (or as none, where the server is to clear one): each where the record names nothing
// (or the same record). A project or task chosen
// here replaces the kept one, and a project chosen here the task kept with it too: a task never
// goes out under another project. So does the deletion here of the kept target, which the server
// clears with it. A task's own project is the one it waits under here, not a choice: the user's
// move drops the kept one when it is recorded. `kept` gives the record's kept reference of a
// field, if any. Returns the kept references so replaced.
QList<std::shared_ptr<StoredTevraPendingReference>>
withKeptReferences(QMap<QString, JSONValue> &data, SyncRecordKind kind,
                   const std::function<std::shared_ptr<StoredTevraPendingReference>(const QString &field)> &kept,
                   const QSet<QUuid> &deletedHere = {});
