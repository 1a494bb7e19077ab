#pragma once

#include "QuickEntryDragArea.h"
#include "quickentry/QuickEntryDisplay.h"
#include "text/ColorHelpers.h"

// The stage footer's one line: a hint in the secondary colour, or a warning (a refusal, a time
// that needs attention) in orange behind the warning symbol. Grabbing it moves the panel.
class QuickEntryFooterMessage : public QuickEntryDragArea
{
    Q_OBJECT

public:
    explicit QuickEntryFooterMessage(QWidget *parent = nullptr);

    const QuickEntryFooter &footer() const { return m_footer; }
    void setFooter(const QuickEntryFooter &footer);
    // The warning colour of a scheme: orange, deep enough to read on the light surface.
    static QColor warningColor(ColorScheme scheme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont messageFont() const;

    QuickEntryFooter m_footer;
};
