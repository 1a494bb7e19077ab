#pragma once

#include <QWidget>

class ThemedLabel;

// The notice over a part of the catalogue the profile may not edit: a lock and the text in the
// caption font on a faint accent, full width. Hidden while its text is empty.
class ReadOnlyBannerView : public QWidget
{
    Q_OBJECT

public:
    explicit ReadOnlyBannerView(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedLabel *m_label;
};
