/*
 * Builds a draft's starting text so that missing or empty notes never leave a bare "// ".
 */
#include "TaskRestartDraft.h"

QString TaskRestartDraft::prefillText() const
{
    if (!notes || notes->isEmpty())
        return {};
    return QStringLiteral("// ") + *notes;
}
