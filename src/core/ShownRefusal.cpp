/*
 * Picks the text of a refusal: the model's pending message if one was reported and is still there,
 * else the outcome's own reason.
 */
#include "ShownRefusal.h"

#include "AppModel.h"
#include "Outcome.h"

QString takeShownRefusal(AppModel &model, const Outcome &outcome)
{
    if (!outcome.isReported())
        return outcome.reasonText();
    AppModel::PendingState pending = model.pending();
    if (!pending.errorMessage)
        return outcome.reasonText();
    const QString text = *pending.errorMessage;
    pending.errorMessage.reset();
    // `pending` is a copy, so the cleared message reaches the model only here.
    model.setPending(pending);
    return text;
}
