#pragma once

#include <QWidget>

// The plain main window shown until the application shell replaces it.
class MainWindowPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindowPlaceholder(QWidget *parent = nullptr);
};
