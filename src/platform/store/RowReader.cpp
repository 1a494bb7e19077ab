/*
 * Runs one prepared SQLite statement and hands out the values of its current row. A caller binds
 * the values, then calls `next` until it returns false and reads columns after each true result.
 * Errors from binding and stepping leave through `fail` as a StoreError. `value` asks `kind` first
 * and then uses the matching typed read.
 */
#include "RowReader.h"

#include "StoreError.h"

#include <sqlite3.h>

RowReader::RowReader(std::shared_ptr<sqlite3_stmt> statement, sqlite3 *database, QString operation)
    : m_statement(std::move(statement)), m_database(database), m_operation(std::move(operation))
{
}

RowReader::~RowReader()
{
    // The result is ignored because a reset repeats the error of the last step, which `next` has
    // already thrown. A reset also keeps the bound values, so they are cleared separately and
    // cannot carry over into the statement's next use.
    sqlite3_reset(m_statement.get());
    sqlite3_clear_bindings(m_statement.get());
}

void RowReader::fail(int code) const
{
    // SQLite may not record a misuse on the connection, where sqlite3_errmsg could then describe
    // an earlier error, so the text is taken from the code itself.
    const QString message =
        QString::fromUtf8(code == SQLITE_MISUSE ? sqlite3_errstr(code) : sqlite3_errmsg(m_database));
    throw StoreError::readFailure(QStringLiteral("%1 failed: %2").arg(m_operation, message), code);
}

void RowReader::bind(const std::vector<QVariant> &values)
{
    sqlite3_stmt *statement = m_statement.get();
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant &value = values[i];
        // SQLite numbers its parameters from 1, so values[0] goes to parameter 1.
        const int index = int(i) + 1;
        int code = SQLITE_OK;
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::UnknownType:
            code = sqlite3_bind_null(statement, index);
            break;
        case QMetaType::QByteArray: {
            const auto *bytes = static_cast<const QByteArray *>(value.constData());
            // In Qt 6 a QVariant holding a null QByteArray is not null itself, so the array is
            // checked again here. An empty but non-null array is bound as a zero-length blob.
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so `values` need not outlive the call.
            code = bytes->isNull() ? sqlite3_bind_null(statement, index)
                                   : sqlite3_bind_blob64(statement, index, bytes->constData(),
                                                         sqlite3_uint64(bytes->size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            code = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
            code = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        default: {
            // Text, and whatever else as its text (QSqlQuery's fallback).
            const QString text = value.toString();
            // A null string becomes NULL while an empty one stays empty text. The length is in
            // bytes, two per UTF-16 unit: "abc" passes 6.
            code = text.isNull()
                       ? sqlite3_bind_null(statement, index)
                       : sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
        if (code != SQLITE_OK)
            fail(code);
    }
}

bool RowReader::next()
{
    const int code = sqlite3_step(m_statement.get());
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(code);
}

bool RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
}

QVariant RowReader::value(int column) const
{
    switch (kind(column)) {
    case Kind::null:
        return {};
    case Kind::integer:
        return QVariant(qlonglong(integer(column)));
    case Kind::real:
        return QVariant(real(column));
    case Kind::blob: {
        const QByteArrayView bytes = blob(column);
        return QVariant(QByteArray(bytes.data(), bytes.size()));
    }
    case Kind::text:
        break;
    }
    return QVariant(text(column));
}

RowReader::Kind RowReader::kind(int column) const
{
    // The type has to be asked before the column is read in another form, because SQLite leaves it
    // undefined after a conversion.
    switch (sqlite3_column_type(m_statement.get(), column)) {
    case SQLITE_NULL:
        return Kind::null;
    case SQLITE_INTEGER:
        return Kind::integer;
    case SQLITE_FLOAT:
        return Kind::real;
    case SQLITE_BLOB:
        return Kind::blob;
    default:
        return Kind::text;
    }
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement.get(), column);
}

double RowReader::real(int column) const
{
    return sqlite3_column_double(m_statement.get(), column);
}

QString RowReader::text(int column) const
{
    sqlite3_stmt *statement = m_statement.get();
    const void *text = sqlite3_column_text16(statement, column);
    // The byte count is taken after sqlite3_column_text16, which may convert the value to UTF-16
    // and change its length. Six bytes give three QChars.
    return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(statement, column) / 2);
}

// The view points into SQLite's memory and ends with the next step or reset, which is why `value`
// copies it. A zero-length blob comes back as a null pointer with size 0.
QByteArrayView RowReader::blob(int column) const
{
    sqlite3_stmt *statement = m_statement.get();
    const void *bytes = sqlite3_column_blob(statement, column);
    return QByteArrayView(static_cast<const char *>(bytes), sqlite3_column_bytes(statement, column));
}

IdentityKey RowReader::key(int column) const
{
    sqlite3_stmt *statement = m_statement.get();
    // Blobs and text become keys straight from SQLite's bytes; other kinds take the slower way
    // through a QVariant.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_BLOB: {
        const QByteArrayView bytes = blob(column);
        return IdentityKey(bytes.data(), bytes.size());
    }
    case SQLITE_TEXT: {
        // Text as UTF-8: the bytes QString::toUtf8 gives for the same text.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return IdentityKey(text, sqlite3_column_bytes(statement, column));
    }
    default:
        return IdentityKey::of(value(column));
    }
}
