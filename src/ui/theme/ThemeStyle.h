#pragma once

#include <QProxyStyle>

class QStyleOptionButton;
class QStyleOptionSpinBox;

// The one style of the application: Fusion (the same look on every desktop and offscreen), with
// standard widgets taking their colours from the root's palette and drawing the themed focus
// ring only for keyboard users. No style sheets anywhere.
class ThemeStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    void paintButtonRing(QPainter &painter, const QStyleOptionButton &button, const QWidget *widget) const;
    // The ring of a framed spin box, each part chosen for what the box draws under it.
    void paintSpinBoxRing(QPainter &painter, const QStyleOptionSpinBox &plain, const QWidget *widget) const;
    void paintDefaultOutline(QPainter &painter, const QStyleOptionButton &plain, const QWidget *widget) const;
};
