#pragma once

#include "theme/ButtonFocusColor.h"
#include "theme/ThemedButtonStyle.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <optional>

// A button of the application's own screens in one of the five themed styles: a surface from the
// theme, hover and press highlights that ease in and out (instantly under reduced motion),
// half opacity when disabled and the themed focus ring for keyboard users. A Tab stop; Space,
// Return and Enter click it. Label: text, a symbol (theme/SymbolIcons) or both. Accessible as a
// push button named by its text, or by its tooltip when it shows only a symbol; while checkable as
// a check box (a radio button when exclusive) whose toggle action clicks it, as Space does; as text
// while it takes neither focus nor the pointer.
class ThemedButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ThemedButton(const ThemedButtonStyle &style, QWidget *parent = nullptr);
    ThemedButton(const QString &text, const ThemedButtonStyle &style, QWidget *parent = nullptr);

    const ThemedButtonStyle &buttonStyle() const { return m_style; }
    void setButtonStyle(const ThemedButtonStyle &style);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // Replaces the style's ring colour (a plain button may compute its own).
    void setFocusColor(const ButtonFocusColor &color);
    ButtonFocusColor focusColor() const;

    bool isHovering() const { return m_hovering; }
    // The highlight's opacity as painted now (it eases toward `targetHighlightOpacity`).
    double highlightOpacity() const { return m_highlight; }
    double targetHighlightOpacity() const;
    // The look in the theme of the nearest root.
    ThemedButtonLook look() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The label inside the padding. Subclasses of the plain style draw their own face here; the
    // feedback and the ring are painted over it.
    virtual void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look);
    // Where the focus ring runs: along the button's edge, or, for a surface with an outline of
    // its own, inside it.
    virtual QRectF focusRingRect() const { return QRectF(rect()); }
    // What the button paints under its ring: the accent under a ring in the on-accent colour, else
    // its surface's fill.
    virtual QColor focusRingFill(const Theme &theme, const ThemedButtonLook &look) const;

    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHovering(bool hovering);
    // Eases the highlight to its target: press changes quicker than hover changes.
    void updateHighlight(bool pressChange);
    void applySizePolicy();
    QRectF surfaceRect() const;
    QFont labelFont(const ThemedButtonLook &look) const;
    QSizeF labelSize(const ThemedButtonLook &look) const;
    void updateAccessibleName();

    ThemedButtonStyle m_style;
    QString m_symbol;
    std::optional<ButtonFocusColor> m_focusColor;
    bool m_hovering = false;
    double m_highlight = 0;
    QVariantAnimation m_animation;
    // The accessible name given from the tooltip, which follows it until the button gets a name of
    // its own.
    QString m_nameFromToolTip;
};
