#pragma once

#include "ui/theme/ThemedButton.h"

#include <QUrl>

// A link to a web page: its text in the readable accent followed by the outward-arrow symbol. A
// Tab stop that Space or a click opens in the default browser.
class LinkButton : public ThemedButton
{
    Q_OBJECT

public:
    LinkButton(const QString &text, const QUrl &url, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }

    QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    QUrl m_url;
};
