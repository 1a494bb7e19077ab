#pragma once

#include "SelectableCard.h"

class DensityPreview;

// One row-density option of the appearance page: its title and selection circle, a miniature day
// list in that density and a wrapped description. A radio button named by its title.
class DensityCard : public SelectableCard
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 12;
    static constexpr int minimumHeight = 158;

    DensityCard(bool compact, const QString &title, const QString &description, QWidget *parent = nullptr);

    DensityPreview *preview() const { return m_preview; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    void nextCheckState() override {}
    void resizeEvent(QResizeEvent *event) override;

private:
    double headerHeight() const;

    QString m_title;
    QString m_description;
    DensityPreview *m_preview;
};
