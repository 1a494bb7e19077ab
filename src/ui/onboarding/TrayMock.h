#pragma once

#include "OnboardingPicture.h"

#include <QPixmap>
#include <QString>

// A picture of the top of a desktop with the tray icon as the current choices draw it: the ring
// (the tray's own painter) in the accent or the text colour, its dot at the given diameter, and
// the time a tray shows in its tooltip as a bubble under the ring.
class TrayMock : public OnboardingPicture
{
    Q_OBJECT

public:
    static constexpr int pictureHeight = 112;

    struct Look {
        bool colored = true;
        double dotDiameter = 5;
        // Empty shows no bubble.
        QString timeText;
        double timePointSize = 14;
        bool boldTime = false;

        bool operator==(const Look &) const = default;
    };

    explicit TrayMock(QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);
    // Repaints only when the diameter changes.
    void setDotDiameter(double diameter);

    QSize sizeHint() const override { return {496, pictureHeight}; }
    QSize minimumSizeHint() const override { return {240, pictureHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything but the ring and the bubble, drawn again only when the size, theme or colouring changes.
    QPixmap background(const struct Theme &theme);
    // Where the ring sits in the strip.
    QRectF ringRect() const;

    Look m_look;
    QPixmap m_background;
    QString m_backgroundKey;
};
