#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The "links" of a paged reply; `next` is absent on the last page and is checked before use.
struct HarvestPaginationLinks {
    std::optional<QString> next;

    static HarvestPaginationLinks fromJson(const QJsonValue &value);
};
