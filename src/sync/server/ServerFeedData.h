#pragma once

#include "ServerFeedRecords.h"

#include <QJsonObject>

// A feed record in the form a push sends the same values in (the `data` object): ids as upper-case
// UUID texts, instants in the sending form, days canonical, the entry's timing as the pull stores
// it. Comparing it with what a push sent tells whether the server holds that change.
QJsonObject feedData(const ClientDTO &record);
QJsonObject feedData(const ProjectDTO &record);
QJsonObject feedData(const TaskDTO &record);
QJsonObject feedData(const EntryDTO &record);
QJsonObject feedData(const BreakDTO &record);
QJsonObject feedData(const DayOffDTO &record);
