/*
 * Keeps the notes height in bounds: each change is computed from the present or drag-start height,
 * then passes through `set`, which reports whether anything changed.
 */
#include "NotesHeight.h"

#include <algorithm>
#include <cmath>

namespace {

double clamped(double height)
{
    return std::clamp(height, NotesHeight::minimum, NotesHeight::maximum);
}

// Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separators.
bool hasLineBreak(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

} // namespace

NotesHeight NotesHeight::forNotes(const QString &notes)
{
    return NotesHeight(hasLineBreak(notes) ? maximum : minimum);
}

bool NotesHeight::set(double value)
{
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

bool NotesHeight::growToContent(double contentHeight)
{
    if (std::isnan(contentHeight))
        return false;
    return set(std::max(m_value, clamped(contentHeight)));
}

bool NotesHeight::drag(double translation)
{
    if (!m_resizeStartHeight)
        m_resizeStartHeight = m_value;
    if (std::isnan(translation))
        return false;
    // `translation` is the whole way since the drag began, so it is added to the start height, not
    // the present one: from 100, translations of 30 and then 50 give 130 and 150, and 90 stops at
    // 160.
    return set(clamped(*m_resizeStartHeight + translation));
}

bool NotesHeight::adjust(int direction)
{
    if (direction == 0)
        return false;
    return set(clamped(m_value + (direction > 0 ? accessibilityStep : -accessibilityStep)));
}
