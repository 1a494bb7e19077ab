#pragma once

#include <QProxyStyle>

// The style of every ThemedMenu: rows and the panel are painted by the menu from its items, and
// their sizes come from it; everything else (scrolling, submenu timing, keys) is ThemeStyle's.
// One shared instance.
class ThemedMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static ThemedMenuStyle *shared();

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    ThemedMenuStyle();
};
