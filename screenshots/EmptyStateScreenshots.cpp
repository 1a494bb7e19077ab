// Empty states with no, one and two actions, and the empty day's quote, quote without author and error.

#include "ScreenshotRegistry.h"
#include "ui/theme/EmptyDayQuoteView.h"
#include "ui/theme/ThemedEmptyState.h"

namespace {

// Builds the two widgets shown where there is nothing to list: an empty state with a title,
// symbol, message and up to two actions, and a quote box for an empty day. The states registered
// at the end each call one of the two builders with fixed arguments and hand the new widget to
// their caller, which then owns it. None of them uses the scene, so no change has to be undone
// afterwards.
std::unique_ptr<QWidget> emptyState(int actions)
{
    EmptyStateContent content;
    content.title = QStringLiteral("No projects yet");
    content.symbol = QStringLiteral("folder");
    content.message = QStringLiteral(
        "Add a project to start tracking time against it, or connect a sync service "
        "that brings your projects along.");
    // The steps add up: 2 passes both checks and sets both actions, 1 sets only the first, 0
    // neither. The callbacks are set but do nothing.
    if (actions >= 1) {
        content.actionTitle = QStringLiteral("Manage Projects");
        content.action = [] {};
    }
    if (actions >= 2) {
        content.secondaryActionTitle = QStringLiteral("Set Up Sync");
        content.secondaryAction = [] {};
    }
    auto widget = std::make_unique<ThemedEmptyState>(content);
    widget->resize(420, actions == 0 ? 240 : 330);
    return widget;
}

std::unique_ptr<QWidget> quote(const std::optional<Quote> &quote, const std::optional<QString> &error)
{
    auto widget = std::make_unique<EmptyDayQuoteView>();
    widget->setHorizontalPadding(32);
    widget->setContent(quote, error);
    widget->resize(400, 220);
    return widget;
}

const Quote longQuote{QStringLiteral("The bad news is time flies. The good news is you're the pilot, and every minute "
                                     "you write down is one you get to steer."),
                      QStringLiteral("Michael Altshuler")};

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(empty_state, no_action) { return emptyState(0); }
TICKWELL_SCREENSHOT(empty_state, one_action) { return emptyState(1); }
TICKWELL_SCREENSHOT(empty_state, two_actions) { return emptyState(2); }
TICKWELL_SCREENSHOT(empty_day_quote, quote) { return quote(longQuote, std::nullopt); }
TICKWELL_SCREENSHOT(empty_day_quote, without_author) { return quote(Quote{QStringLiteral("Well begun is half done."), std::nullopt}, std::nullopt); }
// The quote goes in together with the error, so this state shows what the view makes of having
// both.
TICKWELL_SCREENSHOT(empty_day_quote, error) { return quote(longQuote, QStringLiteral("Line 4 of the quotes file has a double quote in the wrong place.")); }
// clang-format on
