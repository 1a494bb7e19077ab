#pragma once

#include <QSqlDatabase>
#include <cstddef>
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
    // How many of `types`, from the first, every file of `version` holds; the later ones came within
    // the version, and a file lacking them gets them made empty. 0: all of them.
    std::size_t typesInEveryFile = 0;
};
