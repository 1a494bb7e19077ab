#pragma once

#include "OnboardingPicture.h"

// A still of the quick-entry panel with its first suggestions open: the search line, three sample
// projects with their Ctrl+digit hints (the first highlighted) and the footer hint, in the theme's
// accent. Long texts are cut short; the footer hint wraps and the panel grows down.
class QuickEntryPreview : public OnboardingPicture
{
    Q_OBJECT

public:
    explicit QuickEntryPreview(QWidget *parent = nullptr);

    // The panel as painted in a widget of `size`.
    QRectF panelRect(const QSizeF &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double footerHeight(double panelWidth) const;
};
