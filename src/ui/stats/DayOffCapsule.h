#pragma once

#include <QWidget>

// The day page's day-off label: an umbrella and the short amount on a faint capsule, with the
// time off and what is left to work in its tooltip.
class DayOffCapsule : public QWidget
{
    Q_OBJECT

public:
    explicit DayOffCapsule(QWidget *parent = nullptr);

    void setTexts(const QString &text, const QString &description);
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
