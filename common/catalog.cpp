/*
 * Defines the product table and the fixed names that go with it, then the lookups that read them.
 * Rows are reached either by ProductRow index or by a scan from the top, so the order of the rows
 * must match the enumerators. The lookups hand out pointers and references into the table itself,
 * which lasts for the whole run and is not the caller's to free. Only the removal-copy path and
 * the add-in file name are built as new strings.
 */
#include "catalog.h"

#include "files.h"

#include "text.h"

#include <windows.h>

namespace jx {

// clang-format off
const std::array<Product, 7> kProducts = {{
    {"Zadavo", "JXFormat", "JX-Zadavo", "JX-Zadavo", "JX-Zadavo.xls", "jxformat.xla",
     "QFdelete.exe", "QFDelete.exe", "_JXTotalDeleteMe.exe", "vorn\\jxformat", true,
     "JXFormatDelete.exe", "JX-Zadavo Uninstall Confirmation", "Completely uninstall JX-Zadavo",
     "/downloads/vorn/jx-format.exe", "JXFormat", 1000, 1005, 1017, "", ""},
    {"Dode", "JXCalc", "JX-Dode", "JX-Dode", "JX-Dode.xls", "jxcalc.xla",
     "qcldelete.exe", "QCLDelete.exe", "_JXCalcDeleteMe.exe", "vorn\\jxcalc", true,
     "JXCalcDelete.exe", "JX-Dode Uninstall Confirmation", "Completely uninstall JX-Dode",
     "/downloads/vorn/jx-calc.exe", "JXCalc", 1001, 1006, 1018, "", ""},
    {"Vurev", "JXChart", "JX-Vurev", "JX-Vurev", "JX-Vurev.xls", "jxchart.xla",
     "qcHdelete.exe", "QCHDelete.exe", "_JXChartDeleteMe.exe", "vorn\\jxchart", true,
     "JXChartDelete.exe", "JX-Vurev Uninstall Confirmation", "Completely uninstall JX-Vurev",
     "/downloads/vorn/jx-chart.exe", "JXChart", 1002, 1007, 1019, "", ""},
    {"Doved", "JXPivot", "JX-Doved", "JX-Doved", "JX-Doved.xls", "jxpivot2.xla",
     "qcPdelete.exe", "QCPDelete.exe", "_JXPivotDeleteMe.exe", "vorn\\jxpivot", true,
     "JXPivotDelete.exe", "JX-Doved Uninstall Confirmation", "Completely uninstall JX-Doved",
     "/downloads/vorn/jx-pivot.exe", "JXPivot", 1003, 1008, 1020, "", ""},
    // Turbolizer has no launcher name of its own: the launcher serves it under any other name.
    {"Turbolizer", "Lattiform", "Turbolizer", "Turbolizer", "Zivadiruvi.xls", "vornconvert.xla",
     "turbdelete.exe", "TurbDelete.exe", "_TurbolizerDeleteMe.exe", "vorn\\turbolizer", true,
     nullptr, "Turbolizer Uninstall Confirmation", "Completely uninstall Turbolizer",
     "/downloads/vorn/jx-Turb.exe", "Turbolizer", 1004, 1009, 1021, "", ""},
    {"Dida", "JXZevi", "JX-Dida", "JX-Dida", "JX-Dida.xls", "jxstat.xla",
     "jxStatdel.exe", "JXZeviDel.exe", "JXZeviDel.exe", "vorn\\jxstat", true,
     "JXZeviDelete.exe", "JX-Dida Uninstall Confirmation", "Completely uninstall JX-Dida",
     "/downloads/vorn/jx-zevi.exe", "JXZevi", 1012, 1013, 1022, "", ""},
    // Veded's folder part keeps its case: the installer creates "VORN\\JxViruv" exactly so. Its
    // add-in and uninstaller are the files its installer places; machines installed by an earlier
    // release (a folder "vorn\\jxquick", which a reinstall keeps) hold "jxquick.xla" and
    // "jxQuickdel.exe" instead, and the pause, activation and uninstall serve those too.
    {"Veded", "JXViruv", "JX-Veded", "JX--Veded", "JX-Veded.xls", "JXViruv.xla",
     "JXViruvDel.exe", "JXViruvDel.exe", "JXViruvDel.exe", "VORN\\JxViruv", false,
     "JXViruvDelete.exe", "JX-Veded Uninstall Confirmation", "Completely uninstall JX-Veded",
     "/downloads/vorn/jx-viruv.exe", "JXViruv", 1015, 1024, 1025, "jxquick.xla", "jxQuickdel.exe"},
}};
// clang-format on

const char* const kLegacyZadavoKey = "Sumora";
// No row of kProducts has this key, nor the one below or the legacy Zadavo key, so
// FindProductByKey answers null for all three and callers must handle them by name.
const char* const kSplitKey = "JXSplit";
const char* const kSecondVurevKey = "JXChart2";
// The user's XLSTART copy is deleted under the spelling "jxcommon.xla"; Windows file names ignore
// case, so both spellings reach the same file.
const char* const kCommonAddin = "JXCommon.xla";
const char* const kPauseAddin = "jxpause.xla";
const char* const kCustomAddin = "vorncustom.xla";
const char* const kGpAddin = "jxgp.xla";
const char* const kDesktopShortcutName = "ZI-Vuvoridi Pause.lnk";
const char* const kPackageManagerExe = "JXPackages.exe";
const char* const kMakerFolder = "VORN";
const char* const kUninstallProgramsFolder = "JX-Excel Uninstall Programs";
const char* const kMainWindowTitle = "Pause/Download/Uninstall JX Products";

// clang-format off
const std::array<const char*, 10> kLeftoverCopies = {
    "_JXCalcDeleteMe.exe",     "_JXZeviDeleteMe.exe",       "_JXChartDeleteMe.exe", "_JXPivotDeleteMe.exe",
    "_JXTotalDeleteMe.exe",    "_TurbolizerDeleteMe.exe",   "_JXTurbolizerDeleteMe.exe",
    "JXSplitDel.exe",          "JXZeviDel.exe",             "JXViruvDel.exe",
};
// clang-format on
const std::array<const char*, 4> kLeftoverProfileFiles = {"QCDDelete.exe", "JXDelete.exe", "TurbXLA1.exe",
                                                          "TurbXLA.exe"};
// IsCommonAddinNeeded answers 1 at the first of these keys that has an install folder. Zadavo
// counts under its current and its legacy key. Turbolizer, Dida and Veded are left out: a machine
// with only those gets 0.
const std::array<const char*, 5> kCommonAddinKeys = {kProducts[kZadavo].key, kLegacyZadavoKey, kProducts[kDode].key,
                                                     kProducts[kVurev].key, kProducts[kDoved].key};
// DeactivateAddin deletes the named add-in first and then looks for these files, so the add-in
// just removed no longer counts. With jxchart.xla still there, deactivating jxcalc.xla leaves the
// common add-in in place; once the last holder goes, the common add-in goes too.
const std::array<const char*, 5> kCommonAddinHolders = {"jxpivot1.xla", "jxchart.xla", "jxcalc.xla", "jxformat.xla",
                                                        "jxgp.xla"};

namespace addins {
// The names from here to kDovedPivots carry no extension and become file names through AddinFile:
// kConvert turns into "vornconvert.xla", the add-in in the Turbolizer row.
const char* const kPivot = "jxpivot";
const char* const kSplit = "jxsplit";
const char* const kConvert = "vornconvert";
const char* const kChartRange = "jxchartrange";
const char* const kCommon = "jxcommon";
const std::array<const char*, 2> kDovedPivots = {"jxpivot1", "jxpivot2"};
// Unlike the names above, this one is already a complete file name; AddinFile would turn it into
// "JXPivot2.xla.xla". Apart from case it is the file of the second Doved pivot.
const char* const kSharedPivotFile = "JXPivot2.xla";
}  // namespace addins

std::string AddinFile(const char* base) { return std::string(base) + ".xla"; }

namespace toolbars {
const char* const kJXExcel = "JX-Excel";
const char* const kVurev = "JX-Vurev";
const char* const kChartRange = "JX-ChartRange";
// Spelled with a space, where the product's display name has a hyphen, so the display name cannot
// stand in for it.
const char* const kDoved = "JX Doved";
const char* const kDovedTool = "Doved Tool";
const char* const kTurbolizer = "Turbolizer";
const char* const kSplit = "JX-Split";
const char* const kDida = "JX-Dida";
const char* const kVeded = "JX-Veded";
const char* const kPause = "JX-Pause";
const char* const kFile = "File";
const char* const kStandard = "Standard";
const char* const kCell = "cell";
const char* const kColumn = "Column";
}  // namespace toolbars

// The comparison is by content, not by pointer, so a key read from anywhere will do; "jxcalc"
// still does not find "JXCalc".
const Product* FindProductByKey(std::string_view key) {
    for (const Product& p : kProducts)
        if (key == p.key) return &p;
    return nullptr;
}

const Product& ProductForLauncher(std::string_view exeName) {
    // Turbolizer's launcher name is null, and the test for that must come before the comparison,
    // which would read through the pointer. A name that differs only in case, such as
    // "jxcalcdelete.exe", matches no row and ends at Turbolizer.
    for (const Product& p : kProducts)
        if (p.launcherName && exeName == p.launcherName) return p;
    return kProducts[kTurbolizer];
}

std::string RemovalCopyPath(const Product& product, const std::string& installFolder) {
    if (installFolder.empty()) return {};
    // The separator before the folder part stays, so the result has a doubled separator before
    // the copy's name; Windows accepts it.
    std::string base = product.lowerCaseFirst ? ToLower(installFolder) : installFolder;
    // For Dode, "C:\Apps\VORN\JXCalc" is first lowered to "c:\apps\vorn\jxcalc"; taking out
    // "vorn\jxcalc" leaves "c:\apps\", one level above the family's folders. The copy thus lies
    // outside the install folder it helps to remove.
    ReplaceAll(base, product.folderPart, "");
    const std::string path = base + "\\" + product.removalCopy;
    return PathFits(path) ? path : std::string();
}

}  // namespace jx
