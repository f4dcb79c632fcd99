// The start of the main window: the initial scan and the automatic pass another program asks for
// with "AutoPause", "AutoPackage" and "ReturnFile".
#pragma once
#include <string>

#include "main_view.h"

namespace packages {

// The integer a setting's text stands for, sign included: "-1" is a negative automatic mode, which
// toggles the named product as mode 1 does. Not a number: 0.
int IntegerValue(const std::string& text);

// Start-up shared by both modes: automatic mode, a second's wait, Excel's folder, the scans.
void StartUp(MainView& view);

// The whole automatic pass, with its wait; ends by closing the window.
void RunAutomaticPass(MainView& view);
// Its steps without the wait, for callers that test them one by one.
void ReadAutomaticRequest();
void ToggleRequestedProducts(MainView& view);
void FinishAutomaticPass(MainView& view);

// A return file that names a demo workbook is not reopened: empty text then, else the file
// lower-cased.
std::string ReturnFileToReopen(const std::string& returnFile);

}  // namespace packages
