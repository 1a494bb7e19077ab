#pragma once

#include <QWidget>

// The main window's content until the day view takes its place.
class MainWindowPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindowPlaceholder(QWidget *parent = nullptr);
};
