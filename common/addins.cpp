#include "addins.h"

#include "account.h"
#include "catalog.h"
#include "files.h"
#include "folders.h"
#include "settings.h"
#include "value_names.h"

#include <windows.h>

#include <array>

namespace jx {

namespace {

// The name under which the common add-in is taken out of the user's XLSTART folder.
const char* const kCommonAddinInUserFolder = "jxcommon.xla";

// One row of the copy from the user's XLSTART folder into Excel's program start-up folder: the
// file, the product whose install folder must be set, and whether the row needs the common add-in.
struct UserAddinRow {
    const char* file;
    ProductRow gating;
    bool needsCommonAddin;
};

// Turbolizer uses the pivot add-in too, so "JXPivot.xla" travels with either product; only the
// Doved rows and the other common-add-in products bring "JXCommon.xla" along.
constexpr std::array<UserAddinRow, 7> kUserAddinRows{{
    {"VORNConvert.xla", kTurbolizer, false},
    {"JXPivot.xla", kTurbolizer, false},
    {"JXPivot.xla", kDoved, true},
    {"JXPivot1.xla", kDoved, true},
    {"JXCalc.xla", kDode, true},
    {"JXChart.xla", kVurev, true},
    {"JXFormat.xla", kZadavo, true},
}};

bool HasDot(const std::string& name) { return name.find('.') != std::string::npos; }

bool IsActive(const char* productKey) { return !GetProductValue(productKey, values::kInstallFolder).empty(); }

// The user's XLSTART folder, or the empty text when APPDATA is unset or empty: the pattern would
// otherwise name a folder at the root of the current drive, which is not the user's.
std::string XLStartFolder() {
    if (GetEnv("APPDATA").empty()) return {};
    return UserXLStartFolder();
}

// Last-write time in whole seconds, as a directory listing shows it; false when it cannot be read.
bool WriteSeconds(const std::string& path, unsigned long long& seconds) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return false;
    const unsigned long long ticks =
        (unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32 | data.ftLastWriteTime.dwLowDateTime;
    seconds = ticks / 10000000ULL;
    return true;
}

}  // namespace

int IsCopyNeeded(const std::string& source, const std::string& target) {
    if (!FileExists(target)) return 1;
    unsigned long long sourceTime = 0, targetTime = 0;
    // An unreadable source cannot be copied anyway; keep the target as it is.
    if (!WriteSeconds(source, sourceTime) || !WriteSeconds(target, targetTime)) return 0;
    return targetTime < sourceTime ? 1 : 0;
}

int ActivateAddin(const std::string& name) {
    if (GetTestValue(values::kTamskNoXLA) == "1") return 0;

    std::string source, fileName;
    if (!HasDot(name)) {
        fileName = name + ".xla";
        const std::string excelFolder = GetProductValue("", values::kExcelfolder);
        if (!excelFolder.empty()) source = FileIn(ExcelStartupFolder(excelFolder, StartupSpelling::XLSTART), fileName);
    } else {
        fileName = name;
        if (PathFits(name)) source = name;  // relative to the current folder
    }

    const std::string folder = XLStartFolder();
    if (!folder.empty()) CreateFolder(folder);
    const std::string target = FileIn(folder, fileName);
    if (source.empty() || target.empty()) return 0;

    if (IsCopyNeeded(source, target) != 1) return 0;
    return CopyFileOver(source, target);
}

void DeactivateAddin(const std::string& name) {
    const Product& turbolizer = kProducts[kTurbolizer];
    std::string fileName = name == turbolizer.key ? turbolizer.addin : name;
    if (!HasDot(fileName)) fileName += ".xla";

    const std::string folder = XLStartFolder();
    if (const std::string target = FileIn(folder, fileName); !target.empty()) DeleteFileAt(target);

    for (const char* holder : kCommonAddinHolders) {
        const std::string path = FileIn(folder, holder);
        if (!path.empty() && FileExists(path)) return;
    }
    if (const std::string common = FileIn(folder, kCommonAddinInUserFolder); !common.empty()) DeleteFileAt(common);
}

int CopyUserAddinsToExcel() {
    const std::string userFolder = XLStartFolder();
    // A folder text that no program could use is not recorded; the empty text says "unknown".
    SetProductValue("", values::kStartUpExcel, PathFits(userFolder) ? userFolder : std::string());

    const std::string excelFolder = GetProductValue("", values::kExcelFolder);
    if (excelFolder.empty()) return 0;
    const std::string excelStartUp = ExcelStartupFolder(excelFolder);

    bool commonAddinWanted = false;
    for (const UserAddinRow& row : kUserAddinRows) {
        const std::string source = FileIn(userFolder, row.file);
        if (source.empty() || !FileExists(source) || !IsActive(kProducts[row.gating].key)) continue;
        if (const std::string target = FileIn(excelStartUp, row.file); !target.empty()) CopyFileOver(source, target);
        if (row.needsCommonAddin) commonAddinWanted = true;
    }

    const std::string commonTarget = FileIn(excelStartUp, kCommonAddin);
    if (commonAddinWanted && !commonTarget.empty() && !FileExists(commonTarget)) {
        const std::string commonSource = FileIn(userFolder, kCommonAddin);
        if (!commonSource.empty()) CopyFileIfMissing(commonSource, commonTarget);
    }
    return 1;
}

bool MirrorsUserStartup() { return !RunsAsSystemAccount(); }

int IsCommonAddinNeeded() {
    for (const char* key : kCommonAddinKeys)
        if (IsActive(key)) return 1;
    return 0;
}

}  // namespace jx
