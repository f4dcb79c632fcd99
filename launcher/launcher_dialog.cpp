#include "launcher_dialog.h"

#include "catalog.h"
#include "command_line.h"
#include "exit_codes.h"
#include "files.h"
#include "folders.h"
#include "handback.h"
#include "messages.h"
#include "ownership.h"
#include "programs.h"
#include "removal.h"
#include "resource.h"
#include "settings.h"
#include "uninstaller_verb.h"
#include "value_names.h"

namespace launcher {

namespace {
const char* const kUninstallerCopyName = "JXDelete.exe";
const char* const kConfirmationText = "Are you sure?";

using namespace jx::exit_codes;

// A paused product has no "Installfolder" either.
std::string InstallFolderOf(const jx::Product& product) {
    return jx::GetProductValue(product.key, jx::values::kInstallFolder);
}

// The uninstaller deletes the install folder, so it runs from a copy outside it. Only the
// family's uninstaller is copied: any user may create files in the shared data folder, and one
// who made the install folder (or the maker's folder) or planted the file there would have this
// user run a program of theirs. A copy that failed (no uninstaller, not the family's, a path that
// does not fit) starts nothing: an older copy left in the profile folder belongs to another
// uninstall and must not run in its place. The copy's path, or the empty text.
std::string CopyUninstaller(const jx::Product& product, const std::string& installFolder) {
    const std::string source = jx::FileIn(installFolder, product.launcherUninstaller);
    if (source.empty() || !jx::IsFamilyFile(source, "copy as the uninstaller")) return {};
    const std::string copy = UninstallerCopyPath();
    if (!jx::CopyFileOver(source, copy)) return {};
    return copy;
}

}  // namespace

std::string UninstallerCopyPath() { return jx::FileIn(jx::GetEnv("USERPROFILE"), kUninstallerCopyName); }

int UninstallUnattended() {
    const jx::Product& product = jx::ProductForLauncher(jx::OwnProgramName());
    // A paused product is uninstalled from the package manager, where a user chooses; unattended
    // there is nobody to choose.
    const std::string installFolder = InstallFolderOf(product);
    if (installFolder.empty()) return kFailed;
    const std::string copy = CopyUninstaller(product, installFolder);
    if (copy.empty()) return kFailed;
    // Whoever started this program waits for the uninstaller's code, and this program's file (in
    // the install folder, where Windows' list of installed programs starts it) stays in its place
    // all the while: the uninstaller hands the code back before it removes that file, and removes
    // it once this program has ended. When the product stays, nothing here was ever moved.
    unsigned long code = kFailed;
    if (jx::RunWithHandBack(copy, jx::SwitchesToPassOn(), code) != ERROR_SUCCESS) return kFailed;
    return static_cast<int>(code);
}

LauncherDialog::LauncherDialog() : jx::Dialog(IDD_LAUNCHER) {}

bool LauncherDialog::OnInit() {
    MakeTopmost();
    // One program serves every product, installed under each product's launcher name; a name it
    // does not know (its plain name included) serves Turbolizer.
    const jx::Product& product = jx::ProductForLauncher(jx::ProgramNameOfWindow(hwnd()));

    // The package manager is where the user can activate or uninstall a paused product, so it
    // opens without a question; only the one the installer placed.
    const std::string installFolder = InstallFolderOf(product);
    exitCode_ = kFailed;
    if (installFolder.empty()) {
        const std::string packageManager = jx::InstalledPackageManager();
        if (!packageManager.empty() && jx::ShellOpen(hwnd(), packageManager, SW_SHOWNORMAL)) exitCode_ = kDone;
        Close(IDOK);
        return true;
    }

    if (jx::AskYesNo(kConfirmationText, product.confirmCaption, 1)) {
        const std::string copy = CopyUninstaller(product, installFolder);
        // An administrator uninstalling a machine install is asked for the rights it needs.
        // The run's log, when it keeps one, goes on to the uninstaller.
        if (!copy.empty() && jx::ShellOpen(hwnd(), copy, SW_SHOWNORMAL, UninstallerVerb(product), jx::SwitchesToPassOn()))
            exitCode_ = kDone;
    } else {
        exitCode_ = kDeclined;
    }
    Close(IDOK);
    return true;
}

}  // namespace launcher
