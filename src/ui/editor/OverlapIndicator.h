#pragma once

#include <QWidget>

// The warning under a row that reaches into time the rows above it cover: a circled exclamation
// mark and "overlap.label" with the overlap's length, both grey. Accessible as its text
// ("overlap.warning"); the symbol is decoration.
class OverlapIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr double spacing = 5;

    explicit OverlapIndicator(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
