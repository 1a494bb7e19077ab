#pragma once

#include "ui/theme/FocusRingBackdrop.h"

#include <QWidget>

class ThemedButton;

// One office network as a chip on a capsule: a Wi-Fi symbol, the name, and a remove button that is
// a Tab stop of its own, described to assistive technology by the network's name. Its button's
// ring is chosen for the capsule.
class OfficeNetworkChip : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    static constexpr int chipHeight = 20;

    explicit OfficeNetworkChip(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    ThemedButton *removeButton() const { return m_remove; }
    QColor focusRingBackdrop() const override;

signals:
    void removeRequested(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    ThemedButton *m_remove;
};

class QPainter;

// The quaternary colour of the capsule the chips and the add button sit on.
QColor chipCapsuleColor(const QWidget &widget);
// Paints that capsule over the widget's whole rect.
void paintChipCapsule(QPainter &painter, const QWidget &widget);
