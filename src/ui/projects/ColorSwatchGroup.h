#pragma once

#include "projects/ProjectDetail.h"

#include <QWidget>

// The project's colour swatches, no colour first, painted in one row and one focus stop like a
// radio group: Left and Right move the focused swatch, Space or Return chooses it, a click
// chooses the swatch under it. The selected swatch wears a ring; each is named by its label.
class ColorSwatchGroup : public QWidget
{
    Q_OBJECT

public:
    static constexpr double side = 16;
    static constexpr int spacing = 8;

    explicit ColorSwatchGroup(QWidget *parent = nullptr);

    void setSwatches(const QList<ProjectDetail::Swatch> &swatches);
    const QList<ProjectDetail::Swatch> &swatches() const { return m_swatches; }
    qsizetype focusedIndex() const { return m_focused; }
    QRectF swatchRect(qsizetype index) const;
    QSize sizeHint() const override;

signals:
    void chosen(const QString &hex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void moveFocus(qsizetype index);

    QList<ProjectDetail::Swatch> m_swatches;
    qsizetype m_focused = 0;
};
