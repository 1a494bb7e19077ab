/*
 * Paints a line one pixel high in the separator colour of the current scheme, looked up on each
 * paint.
 */
#include "RecoveryDivider.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

RecoveryDivider::RecoveryDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
}

void RecoveryDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), SemanticColors::of(themeOf(this).scheme()).separator);
}
