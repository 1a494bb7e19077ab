/*
 * Resolves names within a record type: relationships by a linear scan, columns through a hash that
 * `finish` rebuilds, so a column added later has no index until `finish` runs again.
 */
#include "RecordDescriptor.h"

const ToManyDescriptor *RecordDescriptor::toManyNamed(const QString &relationship) const
{
    for (const auto &relation : toMany) {
        if (relation.name == relationship)
            return &relation;
    }
    return nullptr;
}

void RecordDescriptor::finish()
{
    m_columnIndex.clear();
    for (int i = 0; i < int(columns.size()); ++i)
        m_columnIndex.insert(columns[size_t(i)].name, i);
    Q_ASSERT_X(!columns.empty() && columns.front().name == QLatin1String("id"), "RecordDescriptor",
               "the first column of a record type is its id");
}
