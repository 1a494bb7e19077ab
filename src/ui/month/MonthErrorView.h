#pragma once

#include <QWidget>

// Takes the month grid's place when the month cannot be read: a warning sign, what happened and,
// smaller, the store's reason.
class MonthErrorView : public QWidget
{
    Q_OBJECT

public:
    explicit MonthErrorView(QWidget *parent = nullptr);

    void setError(const QString &message, const QString &detail);
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_message;
    QString m_detail;
};
