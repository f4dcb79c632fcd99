#include "launcher_dialog.h"

#include "catalog.h"
#include "exit_codes.h"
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
// The folder of its own the launcher moves to during an unattended uninstall.
const char* const kMovedLauncherFolder = "JX-Uninstall-Launcher";

using namespace jx::exit_codes;

// A paused product has no "Installfolder" either.
std::string InstallFolderOf(const jx::Product& product) {
    return jx::GetProductValue(product.key, jx::values::kInstallFolder);
}

// The uninstaller deletes the install folder, so it runs from a copy outside it. A copy that
// failed (no uninstaller, a path that does not fit) starts nothing: an older copy left in the
// profile folder belongs to another uninstall and must not run in its place. The copy's path, or
// the empty text.
std::string CopyUninstaller(const jx::Product& product, const std::string& installFolder) {
    const std::string copy = UninstallerCopyPath();
    if (!jx::CopyFileOver(jx::FileIn(installFolder, product.launcherUninstaller), copy)) return {};
    return copy;
}
// Unattended, this program runs until the uninstaller ends, so that whoever started it gets the
// uninstaller's code; started from the install folder (Windows' list of installed programs starts
// it there), its file would keep that folder from being removed. Windows lets a running program's
// file be moved, not deleted: it moves into a new folder of this user's own under the temporary
// folder, which the user's temporary files' clean-up takes, and back when the product stays (the
// list and the start menu still start it there). When it cannot move, the uninstall goes on and
// only that file and its folder stay. The path it moved to, or the empty text.
std::string MoveOutOfInstallFolder(const std::string& self, const std::string& installFolder) {
    const std::string selfFolder = jx::FolderOfPath(self);
    if (selfFolder.empty() || !jx::SamePath(selfFolder, installFolder)) return {};
    std::string folder;
    if (jx::CreateOwnFolder(jx::TemporaryFolder(), kMovedLauncherFolder, folder) != ERROR_SUCCESS) return {};
    const std::string moved = jx::FileIn(folder, jx::NameOfPath(self));
    if (jx::RenameFile(self, moved)) return moved;
    jx::RemoveFolder(folder);
    return {};
}

void MoveBack(const std::string& moved, const std::string& self) {
    if (moved.empty() || !jx::RenameFile(moved, self)) return;
    jx::RemoveFolder(jx::FolderOfPath(moved));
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
    const std::string self = jx::OwnProgramPath();
    const std::string moved = MoveOutOfInstallFolder(self, installFolder);
    unsigned long code = kFailed;
    if (jx::RunInFolder(copy, {}, code, jx::kQuietSwitch) != ERROR_SUCCESS) code = kFailed;
    if (code != kDone) MoveBack(moved, self);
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
        if (!copy.empty() && jx::ShellOpen(hwnd(), copy, SW_SHOWNORMAL)) exitCode_ = kDone;
    } else {
        exitCode_ = kDeclined;
    }
    Close(IDOK);
    return true;
}

}  // namespace launcher
