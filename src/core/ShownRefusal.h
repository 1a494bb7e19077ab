#pragma once

#include <QString>

class AppModel;
class Outcome;

// The text of a refusal that a window shows itself (the editor, the quick-entry panel). A reported
// refusal is already the model's pending error message: it is taken off the model, so no alert
// behind the window says it again.
QString takeShownRefusal(AppModel &model, const Outcome &outcome);
