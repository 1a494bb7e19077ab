#pragma once

#include <QString>

// Orders two texts character by character, except that runs of digits compare by their numeric
// value: "1.10" comes after "1.9", "v2" before "v10". Leading zeros do not change a number's value
// ("1.01" equals "1.1"). Returns a negative number, 0 or a positive number.
int compareNumerically(const QString &left, const QString &right);
