// The window's own commands that are not product switches: the demo buttons, the desktop
// shortcut, the web site, returning to Excel and the two developer check boxes.
#pragma once

#include "main_view.h"

namespace packages {

// 1 when a desktop pause shortcut exists, on this user's desktop or the public one, and can be
// opened for reading.
int DesktopPauseShortcutExists();
// The shortcut button's caption as the desktops are now: "Delete Shortcut" or "Create Shortcut".
const char* DesktopShortcutCaption();

// A demo button (row index of the catalog): opens the product's demo workbook through the shell
// and closes the window; the package manager ends.
void RunDemo(MainView& view, int row);

// The shortcut button: creates the desktop pause shortcut, or deletes it after asking.
void DesktopShortcutCommand(MainView& view);

// "Web Site": opens the vendor's home address; the window stays open.
void OpenWebSite(MainView& view);

// "Back to Excel": reopens the return file, or starts Excel, and closes the window; refuses with
// "Excel already Open" (interactive mode only) while Excel runs.
void BackToExcel(MainView& view);

// Developer box "JX-GP": records the choice and puts the chosen Turbolizer program variant in
// place of the one Turbolizer runs.
void JXGPCommand(MainView& view);

// Developer box "XLStart": whether activation also copies add-ins into the user's XLSTART folder.
void XLStartCommand(MainView& view);

}  // namespace packages
