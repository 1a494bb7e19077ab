#pragma once

#include <QString>
#include <QUuid>

// The fields of a stored task that quick-entry matching and the picker read.
struct QuickEntryTask {
    QUuid id;
    QString name;
};
