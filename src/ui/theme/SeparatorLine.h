#pragma once

#include <QWidget>

// A one-pixel line in the theme's separator colour across the space it is given.
class SeparatorLine : public QWidget
{
public:
    explicit SeparatorLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
