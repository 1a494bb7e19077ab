#pragma once

#include <QString>
#include <optional>

// The height of the entry editor's notes area, always within 64…160 points: it grows with its
// content and never shrinks by itself; only a resize drag or the accessibility adjustment makes it
// smaller. Whether the user may resize at all is the editor's decision.
class NotesHeight
{
public:
    static constexpr double minimum = 64;
    static constexpr double maximum = 160;
    static constexpr double accessibilityStep = 24;

    // The opening height: the maximum when the notes already hold a line break, else the minimum.
    static NotesHeight forNotes(const QString &notes);

    double value() const { return m_value; }
    // The height the current drag started from; none between drags.
    std::optional<double> resizeStartHeight() const { return m_resizeStartHeight; }
    // Within half a point of the maximum (the handle then shows an arrow instead of the grip).
    bool isAtMaximum() const { return m_value >= maximum - 0.5; }

    // Each returns whether the height changed.
    bool growToContent(double contentHeight);
    // The drag's vertical translation so far, measured from the height at its first change.
    bool drag(double translation);
    void endDrag() { m_resizeStartHeight.reset(); }
    // One accessibility step up (`direction` > 0) or down.
    bool adjust(int direction);

    bool operator==(const NotesHeight &) const = default;

private:
    explicit NotesHeight(double value) : m_value(value) {}
    bool set(double value);

    double m_value;
    std::optional<double> m_resizeStartHeight;
};
