#pragma once

#include <QString>
#include <functional>
#include <optional>

// What an empty state shows: a symbol, a title, an optional message and up to two actions offered
// as alternatives. Texts come localized. An action shows only with both its title and its
// function, and the secondary one (with the "or" between them) only beside the primary one.
struct EmptyStateContent {
    QString title;
    QString symbol;
    std::optional<QString> message;
    std::optional<QString> actionTitle;
    std::function<void()> action;
    std::optional<QString> secondaryActionTitle;
    std::function<void()> secondaryAction;

    bool showsAction() const { return actionTitle && action; }
    bool showsSecondaryAction() const { return showsAction() && secondaryActionTitle && secondaryAction; }
};
