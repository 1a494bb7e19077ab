/*
 * Turns a refusal's key into display text and a save's result into an outcome.
 */
#include "Outcome.h"

#include "platform/LocalizedText.h"

QString Outcome::reasonText() const
{
    return succeeded() ? QString() : localizedText(m_reasonKey);
}

Outcome Outcome::ofSave(bool saved)
{
    return saved ? done() : reported(textKey("store.refusal.not_saved"));
}
