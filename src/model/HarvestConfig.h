#pragma once

#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <optional>

// Where a profile's Harvest connection is kept outside its store: four per-profile keys in the
// standard defaults (handed over to the profile's sync state record) and the personal access token.
struct HarvestConfig {
    struct Connection {
        qint64 accountID = 0;
        QString accountName;
        qint64 userID = 0;
        QString userName;

        bool operator==(const Connection &) const = default;
    };

    QUuid profileID;

    static QString keychainService();
    QString tokenAccount() const;

    // None when any value is missing or an id is not a signed 64-bit decimal number.
    std::optional<Connection> load() const;
    void save(qint64 accountID, const QString &accountName, qint64 userID, const QString &userDisplayName) const;
    void clear() const;

    // A first import saved whose flush to the disk has not succeeded yet: every pass tries it again
    // until one does, also after a relaunch. No part of the connection: `clear` leaves it. False
    // when the mark is changed but could not be written to the settings file.
    bool importFlushOwed() const;
    [[nodiscard]] bool setImportFlushOwed(bool owed) const;

    // From the credential cache that the profile's activation loaded.
    std::optional<QString> token() const;
    // Ends with 0 on success (the credential store's status otherwise).
    QCoro::Task<int> setToken(const std::optional<QString> &token) const;
};
