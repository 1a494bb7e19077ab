#pragma once

#include <QColor>
#include <QWidget>

// A row's duration, right-aligned in the callout's bold or regular weight with digits of one
// width, in the primary, secondary or a given colour. Accessible as static text ("row.duration").
class RowDurationText : public QWidget
{
    Q_OBJECT

public:
    enum class Weight { regular, bold };

    explicit RowDurationText(const QString &text, Weight weight, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Invalid: the secondary colour for the regular weight, the primary one for bold.
    void setColor(const QColor &color);
    // Draws in the theme's readable accent unless a colour is set.
    void setAccented(bool accented);
    // Times the text has been painted (the minute tick repaints this alone).
    int paintCount() const { return m_paints; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    QString m_text;
    Weight m_weight;
    QColor m_color;
    bool m_accented = false;
    int m_paints = 0;
};
