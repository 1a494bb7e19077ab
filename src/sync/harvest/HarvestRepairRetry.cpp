/*
 * Turns the retry state of a deferred repair into JSON and back, with one date form for its own
 * date and its local states.
 */
#include "HarvestRepairRetry.h"

#include "net/JsonObjectReader.h"

#include <QJsonArray>

QJsonObject HarvestRepairRetry::toJson(HarvestRepairDateForm form) const
{
    QJsonArray states;
    for (const auto &state : localState)
        states.append(state.toJson(form));
    return {{QStringLiteral("attempt"), attempt},
            {QStringLiteral("after"), HarvestRepairJson::date(after, form)},
            {QStringLiteral("localState"), states}};
}

HarvestRepairRetry HarvestRepairRetry::fromJson(const QJsonValue &value)
{
    const JsonObjectReader json(value, "HarvestRepairRetry");
    HarvestRepairRetry retry;
    retry.attempt = json.int64("attempt");
    retry.after = HarvestRepairJson::readDate(json.value("after"), "after");
    // Array order is kept: the schedule compares these lists element by element, so reordered
    // states count as a change.
    for (const auto &state : json.array("localState"))
        retry.localState.append(HarvestRepairLocalState::fromJson(state));
    return retry;
}
