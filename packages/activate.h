// Activating and pausing a product: the shared switch and the active check box command.
#pragma once
#include <string>

#include "main_view.h"

namespace packages {

// Moves the product's folder between "Installfolder" (active) and "Installfolder1" (paused) and
// its add-ins into or out of the managed start-up folder (Excel's, or this user's own when this
// user cannot change Excel's). 1 when done, 0 when refused with a message and the settings
// unchanged: Excel runs ("Close Excel First"); a pause would leave the product's add-in loading
// while the settings said paused, because an administrator put it into Excel's own folder, or
// because it is still in the managed folder after its delete (a file only an administrator may
// remove; what was handed back to the product folder then stays there); or an activation would
// bring add-ins from a folder that is not the family's (it, or an add-in in it, is another
// user's). No add-in is ever copied from or into a product folder that is not the family's. While
// Turbolizer is active the managed folder's shared pivot add-in is Turbolizer's whatever Doved's
// switch does; Turbolizer's pause puts an active Doved's own copy there. earlierAddin, when not
// empty, is the add-in an earlier generation of the product installed: a pause takes it out of
// both start-up folders too, and an activation brings it only into a folder that lacks the current
// add-in.
int SetProductActive(const std::string& productKey, int active, const std::string& addin,
                     const std::string& earlierAddin = "");

// The command of a product row's active check box (row index of the catalog): the check value
// holds the requested state when it starts.
void ActiveCheckBoxCommand(MainView& view, int row);

}  // namespace packages
