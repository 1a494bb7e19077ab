#pragma once

#include <QWidget>

// A one-pixel line in the theme's separator colour across the space it is given.
class SettingsDivider : public QWidget
{
public:
    explicit SettingsDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
