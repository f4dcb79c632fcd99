#include "launcher_dialog.h"

#include "catalog.h"
#include "files.h"
#include "folders.h"
#include "messages.h"
#include "programs.h"
#include "removal.h"
#include "resource.h"
#include "settings.h"
#include "value_names.h"

namespace launcher {

namespace {
const char* const kUninstallerCopyName = "JXDelete.exe";
const char* const kConfirmationText = "Are you sure?";
}  // namespace

std::string UninstallerCopyPath() { return jx::FileIn(jx::GetEnv("USERPROFILE"), kUninstallerCopyName); }

LauncherDialog::LauncherDialog() : jx::Dialog(IDD_LAUNCHER) {}

bool LauncherDialog::OnInit() {
    MakeTopmost();
    // One program serves every product, installed under each product's launcher name; a name it
    // does not know (its plain name included) serves Turbolizer.
    const jx::Product& product = jx::ProductForLauncher(jx::ProgramNameOfWindow(hwnd()));

    // A paused product has no "Installfolder" either: the package manager is where the user can
    // activate or uninstall it, so it opens without a question; only the one the installer placed.
    const std::string installFolder = jx::GetProductValue(product.key, jx::values::kInstallFolder);
    if (installFolder.empty()) {
        const std::string packageManager = jx::InstalledPackageManager();
        if (!packageManager.empty()) jx::ShellOpen(hwnd(), packageManager, SW_SHOWNORMAL);
        Close(IDOK);
        return true;
    }

    // The uninstaller deletes the install folder, so it runs from a copy outside it. A copy that
    // failed (no uninstaller, a path that does not fit) starts nothing: an older copy left in the
    // profile folder belongs to another uninstall and must not run in its place.
    const std::string uninstaller = jx::FileIn(installFolder, product.launcherUninstaller);
    if (jx::AskYesNo(kConfirmationText, product.confirmCaption, 1)) {
        const std::string copy = UninstallerCopyPath();
        if (jx::CopyFileOver(uninstaller, copy)) jx::ShellOpen(hwnd(), copy, SW_SHOWNORMAL);
    }
    Close(IDOK);
    return true;
}

}  // namespace launcher
