#pragma once

#include <QIcon>

// The application's icon: the one the desktop gave the application, else the bundled one.
QIcon applicationIcon();
