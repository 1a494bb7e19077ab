#pragma once

// Where the day content is shown: the main window (with its view modes) or the tray's day panel
// (always the day).
enum class ContentPresentation { mainWindow, dayPanel };
