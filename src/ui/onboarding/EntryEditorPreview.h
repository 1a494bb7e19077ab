#pragma once

#include "OnboardingPicture.h"

// A still of the entry editor as a sheet over a dimmed main window, with the task list of its
// picker open: fixed sample texts, the theme's accent and field colours, nothing that reacts.
class EntryEditorPreview : public OnboardingPicture
{
    Q_OBJECT

public:
    explicit EntryEditorPreview(QWidget *parent = nullptr);

    QRectF sheetRect(const QSizeF &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
