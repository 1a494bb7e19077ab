#pragma once

#include "prefs/ThemeAccent.h"

#include <QWidget>
#include <functional>
#include <optional>

// The 21 named accents as circles in rows of seven, one Tab stop entered at the selected swatch:
// the arrows move a visible focus from swatch to swatch, Space or Return chooses the focused one, a click chooses the
// one under the pointer. The selected swatch wears a ring in the primary colour; each swatch is named by its tooltip
// and, while focused, by the grid's accessible description.
class AccentSwatchGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int swatchSide = 28;
    static constexpr int columnSpacing = 16;
    static constexpr int rowSpacing = 14;

    // `isSelected` tells which swatch is selected now.
    explicit AccentSwatchGrid(std::function<bool(ThemeAccent)> isSelected, QWidget *parent = nullptr);

    ThemeAccent focusedAccent() const;
    void setFocusedAccent(ThemeAccent accent);
    QRect swatchRect(ThemeAccent accent) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(ThemeAccent accent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::optional<int> indexAt(const QPoint &point) const;
    void focusSelected();
    void moveFocus(int index);
    void announceFocus();

    std::function<bool(ThemeAccent)> m_isSelected;
    int m_focused = 0;
    std::optional<int> m_hovered;
};
