#pragma once

#include <QString>
#include <optional>

// What a deletion asks before it runs: the message that counts what is affected, or why the count
// could not be made (then nothing is asked). Neither when the record is gone.
struct DeleteQuestion {
    std::optional<QString> message;
    QString error;

    bool asks() const { return message.has_value(); }
};
