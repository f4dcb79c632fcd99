// The package manager's process-wide state: made at start, gone with the program. Tests reset it.
#pragma once
#include <array>
#include <string>

#include "folders.h"

namespace packages {

struct PackagesState {
    int automaticMode = 0;           // "AutoPause"; 0 = interactive
    std::string automaticPackage;    // "AutoPackage"
    std::string returnFile;          // "ReturnFile", cleared when it names a demo workbook
    std::array<int, 7> installed{};  // per catalog row: a folder is registered, active or paused
    int commonAddinNeeded = 0;       // IsCommonAddinNeeded as last computed
    int turbolizerActiveCopy = 0;    // the Turbolizer row's active flag as last applied
    std::string excelFolder;         // Excel's folder as found at start; "XLStart" below it
    jx::ManagedStartup startup;      // which start-up folder the switches work on, decided at start
};

PackagesState& State();
void ResetState();

}  // namespace packages
