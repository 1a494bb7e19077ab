#pragma once

#include "SelectableCard.h"

// The selectable card of the storage and existing-data pages: a symbol, a title over a wrapped
// description, and a circle that turns into a check mark when selected; the accent's faint fill
// and border while selected. A radio button named by its title and described by its description.
// The page decides what a press does and sets the selection from its model.
class ChoiceCard : public SelectableCard
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 12;

    ChoiceCard(const QString &symbol, const QString &title, const QString &description, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    // The opacity the card is drawn at while disabled.
    void setDisabledOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;
    void nextCheckState() override {}

private:
    double textWidth(double width) const;

    QString m_cardSymbol;
    QString m_title;
    QString m_description;
    double m_disabledOpacity = 0.62;
};
