#include "commands.h"

#include <windows.h>

#include "build_config.h"
#include "catalog.h"
#include "excel.h"
#include "files.h"
#include "folders.h"
#include "messages.h"
#include "office.h"
#include "removal.h"
#include "resource.h"
#include "scan.h"
#include "settings.h"
#include "state.h"
#include "text.h"
#include "value_names.h"

namespace packages {
namespace {

const char* const kShortcutDescription = "Pausing and Uninstalling Products";
const char* const kCreateShortcutCaption = "Create Shortcut";
const char* const kDeleteShortcutCaption = "Delete Shortcut";

// Turbolizer's main program as it runs it, and the two variants the JX-GP box chooses between.
const char* const kTurbolizerProgram = "lfcore1.exe";
const char* const kTurbolizerStandardVariant = "lfcore1x.exe";
const char* const kTurbolizerGpVariant = "lfcore1g.exe";

// A shell open of a path that could not be built (an unknown folder, or one too long for a
// Windows path) is left out: the empty text would open something else altogether.
void OpenIfBuilt(MainView& view, const std::string& path, int showCommand) {
    if (!path.empty()) view.Open(path, showCommand);
}

}  // namespace

// The public desktop's shortcut (an install by a deployment tool) is the shortcut as much as this
// user's own: the button never makes a second one beside it.
int DesktopPauseShortcutExists() {
    for (const std::string& shortcut : jx::DesktopPauseShortcutPlaces())
        if (jx::FileExists(shortcut)) return 1;
    return 0;
}

const char* DesktopShortcutCaption() {
    return DesktopPauseShortcutExists() ? kDeleteShortcutCaption : kCreateShortcutCaption;
}

void RunDemo(MainView& view, int row) {
    const jx::Product& product = jx::kProducts[row];
    view.ReadControls();
    view.Minimize();
    const std::string installFolder = jx::GetProductValue(product.key, jx::values::kInstallFolder);
    // A workbook that is missing fails in the shell, unreported; the window goes all the same.
    OpenIfBuilt(view, jx::FileIn(installFolder, product.demoWorkbook), SW_SHOWMINIMIZED);
    view.Close();
}

void DesktopShortcutCommand(MainView& view) {
    if (!DesktopPauseShortcutExists()) {
        // The link leads only to the family's package manager in the shared data folder, where any
        // user may create files; with none there, no link and the button stays.
        const std::string target = jx::InstalledPackageManager();
        if (target.empty()) return;
        // A link that could not be saved still turns the button: the next click finds no file and
        // tries again.
        jx::CreateShortcut(target, jx::DesktopPauseShortcutToMake(), kShortcutDescription, nullptr);
        view.SetCaption(IDC_SHORTCUT, kDeleteShortcutCaption);
        view.ShowValues();
        return;
    }
    if (!jx::ShowMessage("Are you sure?", "Delete the Desktop Shortcut", 1)) return;
    // Both desktops' shortcuts are deleted with this user's own rights, and Windows decides: an
    // administrator may take the public desktop's away, a standard user only their own. Nothing
    // asks for more rights.
    for (const std::string& shortcut : jx::DesktopPauseShortcutPlaces()) jx::DeleteFileAt(shortcut);
    // A file that would not go (write-protected, or one this user may not delete) keeps the button
    // as it was.
    if (!DesktopPauseShortcutExists()) view.SetCaption(IDC_SHORTCUT, kCreateShortcutCaption);
    view.ShowValues();
}

void OpenWebSite(MainView& view) { view.Open(JX_VENDOR_HOST, SW_SHOWNORMAL); }

void BackToExcel(MainView& view) {
    view.ReadControls();
    // The automatic pass stays quiet.
    if (jx::IsExcelRunning()) {
        if (State().automaticMode == 0) jx::ShowMessage("Excel already Open", "Pause JX Products");
        return;
    }
    // The workbook the caller of the automatic pass wants back (always empty interactively).
    const std::string& returnFile = State().returnFile;
    if (!returnFile.empty() && jx::FileExists(returnFile)) {
        view.Open(returnFile, SW_SHOWNORMAL);
        view.Close();
        return;
    }
    // Excel itself, of the newest Office version registered.
    std::string excelFolder;
    if (!jx::FindMachineExcelFolder(kOldestOffice, excelFolder)) return;
    const std::string excel = jx::FileIn(excelFolder, "Excel.exe");
    if (!jx::FileExists(excel)) return;
    view.Open(excel, SW_SHOWNORMAL);
    view.Close();
}

void JXGPCommand(MainView& view) {
    view.ReadControls();
    const char* turbolizerKey = jx::kProducts[jx::kTurbolizer].key;
    // Recorded even when the variant cannot be copied.
    jx::SetProductValue(turbolizerKey, jx::values::kJXGP, jx::IntToString(view.values.jxgp));
    const std::string folder = jx::GetProductValue(turbolizerKey, jx::values::kInstallFolder);
    const char* variant = view.values.jxgp == 1 ? kTurbolizerGpVariant : kTurbolizerStandardVariant;
    jx::CopyFileOver(jx::FileIn(folder, variant), jx::FileIn(folder, kTurbolizerProgram));
}

void XLStartCommand(MainView& view) {
    view.ReadControls();
    // A checked box lets activation copy into the user's folder: "0"; a clear one writes "1".
    jx::SetTestValue(jx::values::kTamskNoXLA, jx::IntToString(1 - view.values.xlstart));
}

}  // namespace packages
