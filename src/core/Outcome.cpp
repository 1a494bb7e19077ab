#include "Outcome.h"

#include "prefs/LocalizedText.h"

QString Outcome::reasonText() const
{
    return succeeded() ? QString() : localizedText(m_reasonKey);
}
