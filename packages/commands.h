// The window's own commands that are not product switches: returning to Excel, and the desktop
// shortcut test the shortcut button's caption follows.
#pragma once

#include "main_view.h"

namespace packages {

// 1 when the desktop pause shortcut exists and can be opened for reading.
int DesktopPauseShortcutExists();

// "Back to Excel": reopens the return file, or starts Excel, and closes the window; refuses with
// "Excel already Open" (interactive mode only) while Excel runs.
void BackToExcel(MainView& view);

}  // namespace packages
