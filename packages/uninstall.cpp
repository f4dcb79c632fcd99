#include "uninstall.h"

#include <windows.h>

#include <array>

#include "build_config.h"
#include "catalog.h"
#include "excel.h"
#include "files.h"
#include "messages.h"
#include "ownership.h"
#include "programs.h"
#include "removal.h"
#include "scan.h"
#include "settings.h"
#include "value_names.h"

namespace packages {
namespace {

using jx::kProducts;

struct RemovalRule {
    bool folderReadAfresh;      // the settings root decided afresh: its installer may use either
    bool uninstallerMustExist;  // a missing uninstaller is reported and nothing else happens
};

// Indexed by catalog row. Veded's own uninstaller is part of this family; the other products'
// uninstallers come from their own installers, and a missing one simply fails to start.
// clang-format off
const std::array<RemovalRule, 7> kRemovalRules = {{
    {false, false},   // Zadavo
    {false, false},   // Dode
    {false, false},   // Vurev
    {false, false},   // Doved
    {false, false},   // Turbolizer
    {false, false},   // Dida
    {true, true},     // Veded
}};
// clang-format on

std::string InstallFolder(int row) {
    const char* key = kProducts[row].key;
    return kRemovalRules[row].folderReadAfresh ? jx::GetProductValueRedetect(key, jx::values::kInstallFolder)
                                               : jx::GetProductValue(key, jx::values::kInstallFolder);
}

// The product's uninstaller in its install folder: the current one, else an earlier generation's
// that the folder holds. With neither there, the current one's path (which names no file).
std::string UninstallerIn(const std::string& installFolder, const jx::Product& product) {
    const std::string current = jx::FileIn(installFolder, product.uninstaller);
    if (jx::FileExists(current)) return current;
    const std::string earlier = jx::FileIn(installFolder, product.earlierUninstaller);
    return jx::FileExists(earlier) ? earlier : current;
}

void ReportMissingUninstaller(const std::string& installFolder, const jx::Product& product) {
    // The caption names the file as the user would look for it, even when it is no usable path.
    const std::string named = installFolder + "\\" + product.uninstaller;
    jx::ShowMessage("Program to Uninstall not Available", named.c_str());
}

// The folder of its own under the user's temporary folder where a removal copy goes when its base
// folder cannot take a fresh one.
const char* const kOwnCopyFolder = "JX-Uninstall";

// The file to start for the uninstall: the removal copy just written, in the base folder or in a
// folder of this user's own. Another user's program under the removal copy's name (the base
// folder is the shared data folder, where every user may create files) is never started, nor is
// an uninstaller that is not the family's (another user's file, or one in a folder another user
// owns, who may have replaced it): it is not copied either. Veded's install folder stored in
// another case keeps its folder part, so the removal copy's path is the uninstaller's own: that
// file is neither removed nor copied, and starts as it is. Empty when there is nothing to start.
std::string ProgramToStart(const std::string& uninstaller, const std::string& removalCopy) {
    if (removalCopy.empty()) return {};
    // A missing uninstaller is told by the copy, which fails.
    if (jx::FileExists(uninstaller) && !jx::IsFamilyFile(uninstaller, "uninstaller to start")) return {};
    if (jx::SamePath(uninstaller, removalCopy)) return uninstaller;
    return jx::FreshProgramCopy(uninstaller, removalCopy, kOwnCopyFolder);
}

}  // namespace

std::string DownloadAddress(int row) { return std::string(JX_VENDOR_HOST) + kProducts[row].downloadPath; }

void UninstallOrDownload(MainView& view, int row) {
    const jx::Product& product = kProducts[row];
    view.ReadControls();
    if (jx::IsExcelRunning()) {
        jx::ShowMessage("Close Excel First", "Pause JX Products");
        return;
    }
    // The button of a product that is not installed reads "Download" (a paused product's is
    // disabled). An address that cannot be opened fails in the shell, unreported.
    if (view.values.active[row] == 0) {
        view.Open(DownloadAddress(row), SW_SHOWMINIMIZED);
        view.Minimize();
        view.ShowValues();
        return;
    }
    if (!jx::ShowMessage("Are you sure?", product.uninstallCaption, 1)) return;

    const std::string removalCopy = jx::RemovalCopyPath(product, InstallFolder(row));
    // Read again for the uninstaller: the first read may have settled the settings root.
    const std::string installFolder = InstallFolder(row);
    const std::string uninstaller = UninstallerIn(installFolder, product);
    if (kRemovalRules[row].uninstallerMustExist && !jx::FileExists(uninstaller)) {
        ReportMissingUninstaller(installFolder, product);
        return;
    }
    // The uninstaller runs from outside the folder it empties. A copy that fails is not
    // reported: nothing starts, and the row is still updated below.
    const std::string program = ProgramToStart(uninstaller, removalCopy);
    view.Minimize();

    // The last product: its uninstaller may take the package manager with it, so it runs alone.
    if (jx::NoOtherProductInstalled(product.key)) {
        if (!program.empty()) view.Open(program, SW_SHOWNORMAL);
        view.Close();
        return;
    }
    if (!program.empty()) view.RunAndWait(program, product.removalCopy);
    view.Restore();
    for (int id : {product.demoId, product.uninstallId, product.checkId}) view.EnableControl(id, false);
    view.values.active[row] = 0;
    // Whether the uninstaller removed the product shows in the settings the row states read.
    ApplyRowStates(view);
    view.ShowValues();
}

}  // namespace packages
