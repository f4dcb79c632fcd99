// The uninstall launcher's dialog: it chooses the product by the program's own file name, asks
// the user to confirm, and starts that product's uninstaller from a copy in the user's profile
// folder, or opens the package manager when the product is not installed. All of it happens
// while the dialog initialises; the dialog then closes without being shown.
#pragma once
#include "dialog.h"

#include <string>

namespace launcher {

// Where the uninstaller is copied to and started from: "JXDelete.exe" in the USERPROFILE folder,
// outside the install folder that the uninstaller deletes. Empty (refused) when the variable is
// empty or the path would not fit.
std::string UninstallerCopyPath();

// "/quiet": no dialog and no question (the switch is the confirmation). The uninstaller copy runs
// with "/quiet" too and hands its code back (jx::RunWithHandBack) once only this program's file
// and the folders holding it are left to remove; that code is the answer, and this program ends
// with it, so that the uninstaller can remove its file, which never leaves the install folder
// before. Failed when the uninstaller is not the family's, cannot be copied or started, or the
// product is paused.
int UninstallUnattended();

class LauncherDialog : public jx::Dialog {
public:
    LauncherDialog();

    // Done once it has started the uninstaller or the package manager, declined on No, else failed.
    int exitCode() const { return exitCode_; }

protected:
    bool OnInit() override;

private:
    int exitCode_ = 0;
};

}  // namespace launcher
