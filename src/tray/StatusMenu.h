#pragma once

#include "StatusMenuActions.h"
#include "theme/ThemedMenuItem.h"

#include <QList>

class AppModel;

// The tray menu as rows, built afresh at every opening: open the main window, quick entry and the
// day panel (hosts that open the menu on a left click never report the click), stop the running
// timer, favourites and the five most recent tasks to start, the windows, settings, updates, about
// and quit. Project colours become dots only in the themed case with "showProjectColors" on. The
// rows that act on data keep the model weakly and look their records up again when chosen.
QList<ThemedMenuItem> statusMenuItems(AppModel &model, const StatusMenuActions &actions, bool themed);
