#pragma once

#include <QString>
#include <memory>
#include <optional>

class StoredClient;

// The fields of a project one edit changes; an absent member is left as it is.
struct ProjectChanges {
    std::optional<QString> name;
    // A null client takes the project's client away.
    std::optional<std::shared_ptr<StoredClient>> client;
    // None inside takes the code away; the text is stored as given.
    std::optional<std::optional<QString>> code;
    std::optional<bool> isActive;
};
