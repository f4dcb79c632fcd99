#include "scan.h"

#include <array>

#include "addins.h"
#include "catalog.h"
#include "messages.h"
#include "office.h"
#include "settings.h"
#include "state.h"
#include "value_names.h"

namespace packages {
namespace {

using jx::kProducts;
using jx::ProductRow;

// The orders in which the settings are read; reads can change the settings root, so they are kept.
constexpr std::array<ProductRow, 7> kInstalledScanOrder = {jx::kTurbolizer, jx::kDida,  jx::kVeded, jx::kZadavo,
                                                           jx::kDode,       jx::kVurev, jx::kDoved};
constexpr std::array<ProductRow, 7> kActiveFlagOrder = {jx::kTurbolizer, jx::kZadavo, jx::kDode, jx::kVurev,
                                                        jx::kDoved,      jx::kDida,   jx::kVeded};

// Veded's folder values are read with the settings root decided afresh: its installer may have
// written them under either root.
std::string FolderValue(ProductRow row, const char* name) {
    const char* key = kProducts[row].key;
    return row == jx::kVeded ? jx::GetProductValueRedetect(key, name) : jx::GetProductValue(key, name);
}

bool HasFolder(ProductRow row) {
    return !FolderValue(row, jx::values::kInstallFolder).empty() ||
           !FolderValue(row, jx::values::kInstallFolder1).empty();
}

// Older Zadavo installations registered under the legacy key.
bool HasLegacyZadavoFolder() {
    return !jx::GetProductValue(jx::kLegacyZadavoKey, jx::values::kInstallFolder).empty() ||
           !jx::GetProductValue(jx::kLegacyZadavoKey, jx::values::kInstallFolder1).empty();
}

}  // namespace

int FindExcelFolder() {
    std::string folder;
    const int found = jx::FindMachineExcelFolder(kOldestOffice, folder);
    State().excelFolder = folder;
    if (!found) jx::ShowMessage("Unable to Identify valid Excel Version");
    return found;
}

void StoreExcelFolderSetting() {
    // The activation of add-ins reads the setting; when no version answers it keeps what an earlier
    // run stored.
    std::string folder;
    if (jx::FindMachineExcelFolder(kOldestOffice, folder)) jx::SetProductValue("", jx::values::kExcelfolder, folder);
}

void ScanInstalled(MainView& view) {
    PackagesState& state = State();
    state.installed.fill(0);
    for (ProductRow row : kInstalledScanOrder)
        state.installed[row] = HasFolder(row) || (row == jx::kZadavo && HasLegacyZadavoFolder()) ? 1 : 0;
    for (size_t row = 0; row < kProducts.size(); ++row)
        view.EnableControl(kProducts[row].checkId, state.installed[row] == 1);
    state.commonAddinNeeded = jx::IsCommonAddinNeeded();
    view.ShowValues();
}

void ReadActiveFlags(MainView& view) {
    for (ProductRow row : kActiveFlagOrder)
        view.values.active[row] = FolderValue(row, jx::values::kInstallFolder).empty() ? 0 : 1;
}

std::string UninstallCaption(const std::string& productKey) {
    const bool installed = !jx::GetProductValue(productKey, jx::values::kInstallFolder).empty() ||
                           !jx::GetProductValue(productKey, jx::values::kInstallFolder1).empty();
    return installed ? "Uninstall" : "Download";
}

int IsNotInstalled(const std::string& productKey) {
    return jx::GetProductValue(productKey, jx::values::kInstallFolder).empty() &&
                   jx::GetProductValue(productKey, jx::values::kInstallFolder1).empty()
               ? 1
               : 0;
}

void ApplyRowStates(MainView& view) {
    for (size_t row = 0; row < kProducts.size(); ++row)
        view.EnableControl(kProducts[row].demoId, view.values.active[row] == 1);
    for (const jx::Product& p : kProducts) view.SetCaption(p.uninstallId, UninstallCaption(p.key));
    // Active: 1, paused: 0, not installed: -1 (Download); every non-zero value enables.
    for (size_t row = 0; row < kProducts.size(); ++row)
        view.EnableControl(kProducts[row].uninstallId,
                           view.values.active[row] - IsNotInstalled(kProducts[row].key) != 0);
    State().turbolizerActiveCopy = view.values.active[jx::kTurbolizer];
    view.ShowValues();
}

void Refresh(MainView& view) {
    view.ReadControls();
    ScanInstalled(view);
    ReadActiveFlags(view);
    ApplyRowStates(view);
}

}  // namespace packages
