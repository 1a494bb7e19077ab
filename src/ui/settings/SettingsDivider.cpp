/*
 * Fixes its height at one pixel and looks up the separator colour at each paint.
 */
#include "SettingsDivider.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

SettingsDivider::SettingsDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
}

void SettingsDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), SemanticColors::of(themeOf(this).scheme()).separator);
}
