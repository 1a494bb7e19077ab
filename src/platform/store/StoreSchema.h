#pragma once

#include <QSqlDatabase>
#include <functional>
#include <vector>

class RecordDescriptor;

// Brings a store from the previous schema version to `toVersion`. It runs inside the opening
// transaction, before tables and indexes that do not exist yet are created.
struct StoreMigration {
    int toVersion = 0;
    std::function<void(QSqlDatabase &)> run;
};

// The record types of a store, in order, and the version kept in PRAGMA user_version.
struct StoreSchema {
    int version = 1;
    std::vector<const RecordDescriptor *> types;
    std::vector<StoreMigration> migrations;
};
