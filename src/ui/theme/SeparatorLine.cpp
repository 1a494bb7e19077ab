/*
 * Paints the separator colour of the current scheme, looked up at each paint so that no colour is
 * kept.
 */
#include "SeparatorLine.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

SeparatorLine::SeparatorLine(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
}

void SeparatorLine::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), SemanticColors::of(themeOf(this).scheme()).separator);
}
