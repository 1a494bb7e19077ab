/*
 * Answers text queries from the one string readOnlyText() gives, asking for it anew each time.
 */
#include "ReadOnlyAccessibleText.h"

#include "AccessibleTextSlice.h"

QString ReadOnlyAccessibleText::text(int startOffset, int endOffset) const
{
    return accessibleTextSlice(readOnlyText(), startOffset, endOffset);
}

void ReadOnlyAccessibleText::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

// The run reported is the whole text, whatever offset was asked about.
QString ReadOnlyAccessibleText::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
