#pragma once

#include <QWidget>

// The small upper-case heading above a group of quick-entry rows, in the readable accent.
class QuickEntrySectionHeader : public QWidget
{
    Q_OBJECT

public:
    explicit QuickEntrySectionHeader(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Extra room above, when another section comes before this one.
    void setSpaceAbove(bool space);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont headerFont() const;

    QString m_text;
    bool m_spaceAbove = false;
};
