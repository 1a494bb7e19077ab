/*
 * Fills its whole one-pixel height with the separator colour, looked up at each paint so that a
 * repaint picks up a changed scheme.
 */
#include "OnboardingDivider.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

OnboardingDivider::OnboardingDivider(QWidget *parent) : OnboardingPicture(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OnboardingDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), SemanticColors::of(themeOf(this).scheme()).separator);
}
