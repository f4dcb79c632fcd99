#include "uninstall.h"

#include <windows.h>

#include <array>

#include "build_config.h"
#include "catalog.h"
#include "excel.h"
#include "files.h"
#include "messages.h"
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
    // reported: starting it then fails too, and the row is still updated below.
    jx::CopyFileOver(uninstaller, removalCopy);
    view.Minimize();

    // The last product: its uninstaller may take the package manager with it, so it runs alone.
    if (jx::NoOtherProductInstalled(product.key)) {
        if (!removalCopy.empty()) view.Open(removalCopy, SW_SHOWNORMAL);
        view.Close();
        return;
    }
    if (!removalCopy.empty()) view.RunAndWait(removalCopy, product.removalCopy);
    view.Restore();
    for (int id : {product.demoId, product.uninstallId, product.checkId}) view.EnableControl(id, false);
    view.values.active[row] = 0;
    // Whether the uninstaller removed the product shows in the settings the row states read.
    ApplyRowStates(view);
    view.ShowValues();
}

}  // namespace packages
