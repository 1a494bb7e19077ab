#pragma once

#include <QString>
#include <optional>

// One quote of the quotes file: the text, never empty and trimmed, and the author when the file names one.
struct Quote {
    QString text;
    std::optional<QString> author;

    friend bool operator==(const Quote &, const Quote &) = default;
};
