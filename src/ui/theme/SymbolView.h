#pragma once

#include "ThemedLabel.h"

#include <QColor>
#include <QWidget>

// One of the application's symbols (theme/SymbolIcons) in a square of a fixed side, tinted by a
// text level or a given colour. Decorative: it takes no focus.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(const QString &symbol, double side, TextLevel level = TextLevel::primary, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // Replaces the level's colour; an invalid colour returns to the level.
    void setColor(const QColor &color);
    void setLevel(TextLevel level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    double m_side;
    TextLevel m_level;
    QColor m_color;
};
