// The product family as one constant table. Every name of a product that a program needs is
// here; programs look a row up and read its columns.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace jx {

struct Product {
    const char* name;                 // "Zadavo": the product's name in this code
    const char* key;                  // settings key, "JXFormat"
    const char* displayName;          // "JX-Zadavo"
    const char* demoCaption;          // demo button caption ("JX--Veded" for Veded)
    const char* demoWorkbook;         // "JX-Zadavo.xls"
    const char* addin;                // activation add-in, "jxformat.xla"
    const char* uninstaller;          // as the package manager names it, "QFdelete.exe"
    const char* launcherUninstaller;  // as the launcher names it, "QFDelete.exe"
    const char* removalCopy;          // "_JXTotalDeleteMe.exe"
    const char* folderPart;           // "vorn\jxformat"
    bool lowerCaseFirst;              // install folder lower-cased before the folder part goes
    const char* launcherName;         // "JXFormatDelete.exe"; nullptr: serves any other name
    const char* confirmCaption;       // "JX-Zadavo Uninstall Confirmation"
    const char* uninstallCaption;     // "Completely uninstall JX-Zadavo"
    const char* downloadPath;         // "/downloads/vorn/jx-format.exe"
    const char* autoName;             // name in the automatic-pause request, "JXFormat"
    // Controls of the package manager's row.
    int demoId, checkId, uninstallId;
    // An earlier generation's names, for machines that still hold such an install (empty: none).
    // The current names come first wherever both could serve.
    const char* earlierAddin;        // "jxquick.xla"
    const char* earlierUninstaller;  // "jxQuickdel.exe"
};

// The seven rows, top to bottom as the package manager shows them.
extern const std::array<Product, 7> kProducts;

// Row indexes, for the few rules that name one product.
enum ProductRow { kZadavo = 0, kDode, kVurev, kDoved, kTurbolizer, kDida, kVeded };

// Looks a product up by settings key, compared exactly (case included, as the programs' own name
// comparisons are); null if none.
const Product* FindProductByKey(std::string_view key);
// The product a launcher serves: the first whose launcher name equals exeName exactly; Turbolizer
// when none does.
const Product& ProductForLauncher(std::string_view exeName);
// The removal copy's path: install folder (lower-cased unless Veded), folder part removed wherever
// it occurs, then "\" and the removal-copy name. Empty when no base folder can be told (no install
// folder: the copy would land at the root of the current drive) or the path would not fit a
// Windows path (it is never cut into another one).
std::string RemovalCopyPath(const Product& product, const std::string& installFolder);

// Named lists of the family.
extern const char* const kLegacyZadavoKey;      // "Sumora"
extern const char* const kSplitKey;             // "JXSplit"
extern const char* const kSecondVurevKey;       // "JXChart2"
extern const char* const kCommonAddin;          // "JXCommon.xla"
extern const char* const kPauseAddin;           // "jxpause.xla"
extern const char* const kCustomAddin;          // "vorncustom.xla"
extern const char* const kGpAddin;              // "jxgp.xla"
extern const char* const kDesktopShortcutName;  // "ZI-Vuvoridi Pause.lnk"
extern const char* const kPackageManagerExe;    // "JXPackages.exe"
// The family's own top folders: the maker's folder in the shared data (or profile) folder, and the
// maker's folder in the all-users start menu. Everything below them is the family's; the folders
// above are Windows'.
extern const char* const kMakerFolder;                          // "VORN"
extern const char* const kUninstallProgramsFolder;              // "JX-Excel Uninstall Programs"
extern const char* const kMainWindowTitle;                      // "Pause/Download/Uninstall JX Products"
extern const std::array<const char*, 10> kLeftoverCopies;       // removal copies, old and new
extern const std::array<const char*, 4> kLeftoverProfileFiles;  // in the user profile folder
// Products that need the common add-in, as settings keys in IsCommonAddinNeeded's order.
extern const std::array<const char*, 5> kCommonAddinKeys;
// Add-ins whose presence in the user's XLSTART folder keeps the common add-in there.
extern const std::array<const char*, 5> kCommonAddinHolders;

// Add-ins that travel with a product's main add-in when it is paused or activated. The start-up
// copy routine takes a base name (it adds ".xla"); file names are spelled as each rule uses them.
namespace addins {
extern const char* const kPivot;                       // "jxpivot": Turbolizer's pivot add-in
extern const char* const kSplit;                       // "jxsplit": Turbolizer's split add-in
extern const char* const kConvert;                     // "vornconvert": Turbolizer's main add-in
extern const char* const kChartRange;                  // "jxchartrange": Vurev's range add-in
extern const char* const kCommon;                      // "jxcommon"
extern const std::array<const char*, 2> kDovedPivots;  // "jxpivot1", "jxpivot2"
extern const char* const kSharedPivotFile;             // "JXPivot2.xla": shared by Doved and Turbolizer
}  // namespace addins
// "<base>.xla"
std::string AddinFile(const char* base);

// Command bars (toolbars) of the family and Excel's own that the programs reset.
namespace toolbars {
extern const char* const kJXExcel;     // "JX-Excel"
extern const char* const kVurev;       // "JX-Vurev"
extern const char* const kChartRange;  // "JX-ChartRange"
extern const char* const kDoved;       // "JX Doved"
extern const char* const kDovedTool;   // "Doved Tool"
extern const char* const kTurbolizer;  // "Turbolizer"
extern const char* const kSplit;       // "JX-Split"
extern const char* const kDida;        // "JX-Dida"
extern const char* const kVeded;       // "JX-Veded"
extern const char* const kPause;       // "JX-Pause"
extern const char* const kFile;        // "File"
extern const char* const kStandard;    // "Standard"
extern const char* const kCell;        // "cell"
extern const char* const kColumn;      // "Column"
}  // namespace toolbars

}  // namespace jx
