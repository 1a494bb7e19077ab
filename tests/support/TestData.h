#pragma once

#include <QTest>

// A column of the current data row as a value, where QFETCH's declaration cannot stand (inside
// an expression).
template <typename T>
T testData(const char *name)
{
    return *static_cast<T *>(QTest::qData(name, qMetaTypeId<T>()));
}
