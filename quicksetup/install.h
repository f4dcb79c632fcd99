// The Veded install procedure, run while the installer's window initialises: the start-up (Excel
// closed, Excel found) and the install steps that place the product's folders, settings, files
// and shortcuts.
#pragma once
#include <string>

#include "folders.h"
#include "setup_view.h"

namespace quicksetup {

// The folders the installer keeps for the whole run.
struct SetupRun {
    std::string sourceFolder;    // the working folder it was started in: every file comes from here
    std::string baseFolder;      // the shared data folder, or the user's profile folder
    std::string installFolder;   // "<base>\VORN\JxViruv"
    std::string excelFolder;     // Excel's program folder as Office records it (trailing backslash)
    jx::ManagedStartup startup;  // the start-up folder the add-ins go into, decided once Excel is found
    int exitCode = 0;            // what the run tells whoever started it (jx::exit_codes)
};

// The whole run: the start-up, then the install steps. The window closes when it returns. Its exit
// code: done, declined (No while Excel was open), Excel running (unattended), or failed.
int RunSetup(SetupView& view);

// The start-up steps. False when the run ends here (its exit code in run): the user answered No
// while Excel was open, Excel runs in an unattended run, or no Excel is installed.
bool StartUp(SetupView& view, SetupRun& run);

// The install steps 1 to 15, and the entry in Windows' list of installed programs. They stop
// early (failed) only when no usable base folder is found.
void Install(SetupView& view, SetupRun& run);

// The vendor web site's page that explains a failed install.
std::string InstallErrorPage();

}  // namespace quicksetup
