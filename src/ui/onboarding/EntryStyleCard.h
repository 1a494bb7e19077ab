#pragma once

#include "SelectableCard.h"

// One of the two entry-style options: its title, the "recommended" marker on the quick-entry card,
// and the selection circle; the accent's faint fill and border while selected. A radio button.
class EntryStyleCard : public SelectableCard
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;
    static constexpr int minimumHeight = 68;

    EntryStyleCard(const QString &title, const QString &marker, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    void nextCheckState() override {}
    CardLook cardLook() const override;

private:
    QString m_title;
    QString m_marker;
};
