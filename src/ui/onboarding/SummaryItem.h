#pragma once

#include <QLabel>

// One entry of the summary card: a caption with its symbol over the value, which wraps. One
// element for assistive technologies, read as "label: value".
class SummaryItem : public QLabel
{
    Q_OBJECT

public:
    SummaryItem(const QString &label, const QString &symbol, const QString &value, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double captionHeight() const;

    QString m_label;
    QString m_symbol;
    QString m_value;
};
