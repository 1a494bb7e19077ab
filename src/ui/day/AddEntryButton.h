#pragma once

#include "ui/theme/ThemedButton.h"

// The toolbar's add-entry button: the bold plus on glass, with the quick-entry bolt while quick
// entry is preferred.
class AddEntryButton : public ThemedButton
{
    Q_OBJECT

public:
    explicit AddEntryButton(QWidget *parent = nullptr);

    void setShowsQuickEntryIndicator(bool shows);
    bool showsQuickEntryIndicator() const { return m_quick; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    // The glyph's accent square fills the button: the ring lies on it.
    QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const override;

private:
    bool m_quick = false;
};
