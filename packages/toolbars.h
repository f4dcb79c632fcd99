// The toolbar adjustment after a pause: a hidden Excel of our own hides the family's toolbars
// that no active product needs and resets Excel's "File" and "Standard" bars.
#pragma once
#include <string>
#include <vector>

#include "main_view.h"

namespace packages {

// What decides which bars go.
struct ToolbarInputs {
    int commonAddinNeeded = 0;     // the common add-in flag
    int turbolizerActive = 0;      // the Turbolizer active copy
    bool didaFolderEmpty = true;   // "Installfolder" of Dida
    bool vededFolderEmpty = true;  // "Installfolder" of Veded
};

// The command bars to hide, in the order they are hidden.
std::vector<std::string> BarsToHide(const ToolbarInputs& inputs);

// Waits 500 ms; in automatic mode that is all. Otherwise shows the progress window, adjusts the
// bars in a hidden Excel and shows the window's values again.
void AdjustToolbars(MainView& view);

}  // namespace packages
