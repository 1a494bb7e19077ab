/*
 * Describes an import as an id and exactly one of three phases, so a progress count and a failure
 * message are never held together.
 */
#pragma once

#include <QString>
#include <QUuid>
#include <variant>

// The first import of a newly connected profile, shown while a provider reports one.
struct SyncInitialImport {
    struct Progress {
        int completed = 0;
        int total = 0;
        QString message;
        bool operator==(const Progress &) const = default;
    };
    struct Complete {
        QString message;
        bool operator==(const Complete &) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed &) const = default;
    };
    using Phase = std::variant<Progress, Complete, Failed>;

    QUuid id;
    // A default-built value holds Progress with 0 of 0, the variant's first alternative, so code
    // that divides by the total must allow for zero.
    Phase phase;

    bool operator==(const SyncInitialImport &) const = default;

    bool isComplete() const { return std::holds_alternative<Complete>(phase); }
    bool isFailed() const { return std::holds_alternative<Failed>(phase); }
};
