#pragma once

#include <functional>

class AppModel;
class QWidget;

// Runs `action` when the model's data changed outside its ordinary save path (a sync pull, a
// restore, a switch of profile: `AppModel::dataVersion`), for views that keep their own copies.
// Nothing runs on attaching; several changes in one pass of the event loop run it once; a widget
// hidden at the change runs it once when it is shown again (Qt keeps hidden pages alive, and
// they must not show stale data). Lives as long as the widget.
void reloadsOnDataChange(QWidget *widget, AppModel &model, std::function<void()> action);
