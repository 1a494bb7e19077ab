#pragma once

#include <QWidget>
#include <functional>

class QPainter;

// A one-line caption of the month's legend bar in the secondary text colour, after an optional
// swatch that the owner paints.
class MonthCaption : public QWidget
{
    Q_OBJECT

public:
    using SwatchPainter = std::function<void(QPainter &, const QRectF &)>;

    explicit MonthCaption(const QString &text, QWidget *parent = nullptr);
    void setSwatch(const QSizeF &size, SwatchPainter painter);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QSizeF m_swatchSize;
    SwatchPainter m_swatch;
};
