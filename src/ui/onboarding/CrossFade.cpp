/*
 * Covers a widget with a picture of itself and lowers the picture's opacity from 1 to 0 while the
 * real content changes underneath. The overlay is the target's child and deletes itself when the
 * animation finishes.
 */
#include "CrossFade.h"

#include <QPainter>

void CrossFade::start(QWidget *target, bool animate)
{
    // Deleted at once rather than later: grab() renders child widgets too, so a leftover overlay
    // would end up in the new picture.
    if (CrossFade *previous = running(target))
        delete previous;
    if (!animate || !target->isVisible() || target->size().isEmpty())
        return;
    auto *fade = new CrossFade(target, target->grab());
    fade->show();
}

CrossFade *CrossFade::running(const QWidget *target)
{
    return target->findChild<CrossFade *>(QString(), Qt::FindDirectChildrenOnly);
}

CrossFade::CrossFade(QWidget *target, QPixmap picture) : QWidget(target), m_picture(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    raise();
    m_animation.setDuration(int(duration.count()));
    m_animation.setStartValue(1.0);
    m_animation.setEndValue(0.0);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        update();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_animation.start();
}

void CrossFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}
