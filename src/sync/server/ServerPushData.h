#pragma once

#include "JSONValue.h"

#include <QMap>
#include <QString>

class StoredBreak;
class StoredClient;
class StoredDayOff;
class StoredEntry;
class StoredProject;
class StoredTask;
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
