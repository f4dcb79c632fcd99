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

class LauncherDialog : public jx::Dialog {
public:
    LauncherDialog();

protected:
    bool OnInit() override;
};

}  // namespace launcher
