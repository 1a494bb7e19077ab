/*
 * Holds one time entry as plain values, together with its conversion from and to JSON. Fields that
 * may be missing are optionals, which keeps an absent value apart from false, 0 or an empty text.
 */
#pragma once

#include "HarvestExternalReference.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// A time entry as Harvest returns it. Days, clock times and instants stay texts; the Harvest date
// helpers read them.
struct HarvestTimeEntry {
    struct Reference {
        qint64 id = 0;
        QString name;
        bool operator==(const Reference &) const = default;
    };
    struct Invoice {
        qint64 id = 0;
        std::optional<QString> number;
        bool operator==(const Invoice &) const = default;
    };

    qint64 id = 0;
    QString spentDate;
    Reference user;
    Reference client;
    Reference project;
    Reference task;
    std::optional<HarvestExternalReference> externalReference;
    double hours = 0;
    std::optional<QString> notes;
    bool isLocked = false;
    std::optional<QString> lockedReason;
    QString approvalStatus;
    std::optional<QString> timerStartedAt;
    std::optional<QString> startedTime;
    std::optional<QString> endedTime;
    bool isRunning = false;
    std::optional<QString> createdAt;
    QString updatedAt;
    // Has three states: unset, false and true. Testing the optional itself only tells whether a
    // value is there, so one that holds false still tests as true.
    std::optional<bool> isBilled;
    std::optional<bool> billable;
    std::optional<double> billableRate;
    std::optional<double> costRate;
    std::optional<Invoice> invoice;

    static HarvestTimeEntry fromJson(const QJsonValue &value, HarvestKeyStyle style = HarvestKeyStyle::wire);
    static HarvestTimeEntry decode(const QByteArray &body);
    QJsonObject toJson(HarvestKeyStyle style = HarvestKeyStyle::wire) const;
    // Compares each field, hours and rates exactly: 0.1 + 0.2 does not equal 0.3 here.
    bool operator==(const HarvestTimeEntry &) const = default;
};
