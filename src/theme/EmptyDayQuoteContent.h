#pragma once

#include <QString>
#include <optional>

// What a day without entries shows: the quotes file's error when there is one (it beats the
// quote), else the quote of the day, else nothing. Plain texts, so this folder needs no quotes.
struct EmptyDayQuoteContent {
    enum class Shows { nothing, quote, error };

    std::optional<QString> quoteText;
    // An empty author still takes its line; only an absent one removes it.
    std::optional<QString> quoteAuthor;
    std::optional<QString> errorMessage;

    Shows shows() const
    {
        if (errorMessage)
            return Shows::error;
        return quoteText ? Shows::quote : Shows::nothing;
    }
    bool showsAuthor() const { return shows() == Shows::quote && quoteAuthor; }
};
