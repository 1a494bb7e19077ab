#pragma once

#include <QString>

// Names compared as people read them in a list where letter case carries no meaning: the locale's
// order with case ignored, accents significant and digits compared one character at a time
// ("Project 10" before "Project 9"). Negative, zero or positive.
int localizedCaseInsensitiveCompare(const QString &a, const QString &b);
