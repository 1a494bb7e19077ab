#pragma once

#include <QString>

// The text without the spaces and tabs at either end; line breaks and other white space stay.
QString trimmedSpacesAndTabs(const QString &text);
