#pragma once

#include "quickentry/QuickEntryTask.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The fields of a stored project that quick-entry matching and the picker read: its id, name,
// optional code, its client's name and its tasks in store order. Callers build these from the
// cached projects; the candidates carry the id back to the stored record.
struct QuickEntryProject {
    QUuid id;
    QString name;
    std::optional<QString> code;
    std::optional<QString> clientName;
    QList<QuickEntryTask> tasks;
};
