#pragma once

#include "ui/theme/ThemedButton.h"

#include <QVariantAnimation>

// A themed button that can show work in progress: a small turning arc before its text. Being busy
// does not disable it; the caller decides that. The arc stands still under reduced motion.
class BusyButton : public ThemedButton
{
    Q_OBJECT

public:
    BusyButton(const QString &text, const ThemedButtonStyle &style, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    QFont faceFont(const ThemedButtonLook &look) const;
    double indicatorSide(const ThemedButtonLook &look) const;

    bool m_busy = false;
    QVariantAnimation m_turn;
};
