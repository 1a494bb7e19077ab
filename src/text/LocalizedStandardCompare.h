#pragma once

#include <QString>

// The order people expect of names in lists: case-insensitive, runs of digits by their value
// ("Task 9" before "Task 10"), the rest in the locale's order. Negative, zero or positive.
int localizedStandardCompare(const QString &a, const QString &b);
