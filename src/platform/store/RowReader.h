#pragma once

#include "IdentityKey.h"

#include <QString>
#include <QUuid>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Rows of a cached SELECT read straight through SQLite's C interface: a fetch loads up to every row
// of a table, and reading values through QSqlQuery costs more than SQLite's own work. Values come
// out as QSqlQuery gives them (qlonglong, double, QString, QByteArray), null as an invalid QVariant.
// The statement is reset when the reader ends, so no read stays open.
class RowReader
{
public:
    RowReader(std::shared_ptr<sqlite3_stmt> statement, sqlite3 *database, QString operation);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Binds `values` to the placeholders in order, as QSqlQuery would bind them.
    void bind(const std::vector<QVariant> &values);
    // Steps to the next row; false after the last. Throws StoreError naming the operation.
    bool next();
    bool isNull(int column) const;
    QVariant value(int column) const;

    // Typed reads for loading, without a QVariant in between. Each reads the column as value() would
    // give it only when the column holds that kind.
    enum class Kind { null, integer, real, text, blob };
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArrayView blob(int column) const;
    // The identity key of the column's value, as IdentityKey::of(value(column)) gives it.
    IdentityKey key(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    std::shared_ptr<sqlite3_stmt> m_statement;
    sqlite3 *m_database;
    QString m_operation;
};
