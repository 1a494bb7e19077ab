#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Runs `action` while another program reads the store file at `path` in a transaction, so SQLite
// cannot write the log into the file (as on a disk that fills as the file grows). False, with
// `action` not run, when that reader cannot start; false too when it cannot end its read. A reader
// `readOnly` leaves the log beside the file when it closes, as one the file's folder or owner keeps
// from writing does.
template <typename Action>
bool whileAnotherProgramReads(const QString &path, Action &&action, bool readOnly = false)
{
    const QString name = QStringLiteral("another program");
    bool read = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (readOnly)
            other.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        other.setDatabaseName(path);
        if (other.open()) {
            QSqlQuery reading(other);
            if (reading.exec(QStringLiteral("BEGIN")) && reading.exec(QStringLiteral("SELECT count(*) FROM StoredEntry"))
                && reading.next()) {
                action();
                reading.finish();
                read = reading.exec(QStringLiteral("COMMIT"));
            }
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    return read;
}
