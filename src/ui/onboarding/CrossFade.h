#pragma once

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

// Fades the picture a widget showed a moment ago out over its new content: call `start` just
// before the content changes. One fade per widget; a new one replaces a running one.
class CrossFade : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duration{180};

    // Does nothing when `animate` is false (the desktop asks for reduced motion) or the widget is
    // not shown.
    static void start(QWidget *target, bool animate);
    // The fade running over `target`, if one is.
    static CrossFade *running(const QWidget *target);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CrossFade(QWidget *target, QPixmap picture);

    QPixmap m_picture;
    double m_opacity = 1;
    QVariantAnimation m_animation;
};
