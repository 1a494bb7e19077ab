#pragma once

#include "theme/FontWeight.h"
#include "theme/TextStyle.h"

#include <QLabel>
#include <optional>

class QWidget;

// How prominent a text or symbol is: the inherited foreground, or the desktop's secondary or
// tertiary label colour of the theme's scheme.
enum class TextLevel { primary, secondary, tertiary };

// The colour of a level under the widget's root theme.
QColor textLevelColor(const QWidget *widget, TextLevel level);

// A label in one of the theme's text styles and levels that follows its root's theme.
class ThemedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ThemedLabel(TextStyle style, TextLevel level = TextLevel::primary, QWidget *parent = nullptr);
    ThemedLabel(const QString &text, TextStyle style, TextLevel level = TextLevel::primary, QWidget *parent = nullptr);

    // QLabel's, told to screen readers only as a change on a label that shows (a window that was
    // closed keeps its labels up to date unheard).
    void setText(const QString &text);
    void setWeight(std::optional<FontWeight> weight);
    void setItalic(bool italic);
    // Extra space between letters, in pixels.
    void setTracking(double tracking);
    void setLevel(TextLevel level);
    // Draws in the theme's readable accent in place of its level's colour.
    void setAccented(bool accented);

protected:
    bool event(QEvent *event) override;

private:
    void applyTheme();

    TextStyle m_style;
    TextLevel m_level;
    std::optional<FontWeight> m_weight;
    bool m_italic = false;
    double m_tracking = 0;
    bool m_accented = false;
};
