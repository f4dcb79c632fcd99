/*
 * Runs the scan at start-up and, when the settings ask for it, a pass that switches products
 * without the user. StartUp stores the mode that the window tests before it calls
 * RunAutomaticPass. The pass loads the request into the shared state, flips rows through the check
 * box command, then clears the request and closes the window.
 */
#include "startup.h"

#include <array>

#include "activate.h"
#include "catalog.h"
#include "commands.h"
#include "dialog.h"
#include "folders.h"
#include "scan.h"
#include "settings.h"
#include "state.h"
#include "text.h"
#include "value_names.h"

namespace packages {
namespace {

using jx::ProductRow;

// Pausing and activating everything go in this order; toggling by name in the second one.
constexpr std::array<ProductRow, 7> kAllProductsOrder = {jx::kZadavo, jx::kDoved, jx::kDode,      jx::kDida,
                                                         jx::kVeded,  jx::kVurev, jx::kTurbolizer};
constexpr std::array<ProductRow, 7> kToggleOrder = {jx::kZadavo, jx::kDode,  jx::kVurev,     jx::kDoved,
                                                    jx::kDida,   jx::kVeded, jx::kTurbolizer};

enum AutomaticMode { kPauseAll = 2, kActivateAll = 3 };

// The value reaches the check box before the command runs, so box and value agree as they do after
// a click.
void SwitchRow(MainView& view, ProductRow row, int value) {
    view.values.active[row] = value;
    view.ShowValues();
    ActiveCheckBoxCommand(view, row);
}

}  // namespace

int IntegerValue(const std::string& text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        const int magnitude = jx::NumberOf(text.substr(1));
        return text[0] == '-' ? -magnitude : magnitude;
    }
    return jx::NumberOf(text);
}

// Excel's folder must be found before DecideManagedStartup, which takes it from the state. The
// active flags are left unshown; the caller shows them.
void StartUp(MainView& view) {
    State().automaticMode = IntegerValue(jx::GetProductValue("", jx::values::kAutoPause));
    jx::Wait(1000);
    FindExcelFolder();
    State().startup = jx::DecideManagedStartup(State().excelFolder);
    StoreExcelFolderSetting();
    ScanInstalled(view);
    ReadActiveFlags(view);
}

std::string ReturnFileToReopen(const std::string& returnFile) {
    const std::string lower = jx::ToLower(returnFile);
    if (lower.find("jx-") != std::string::npos || lower.find("zivadiruvi") != std::string::npos) return {};
    return lower;
}

void ReadAutomaticRequest() {
    State().automaticPackage = jx::GetProductValue("", jx::values::kAutoPackage);
    // Cleared in memory only; the setting is emptied at the end of the pass.
    State().returnFile = ReturnFileToReopen(jx::GetProductValue("", jx::values::kReturnFile));
}

// Modes 2 and 3 skip rows already in the wanted state: pausing gives wanted 0, so rows at 1 are
// switched. Mode 4 flips each row, 1 to 0 and 0 to 1.
void ToggleRequestedProducts(MainView& view) {
    const int mode = State().automaticMode;
    if (mode == kPauseAll || mode == kActivateAll) {
        const int wanted = mode == kPauseAll ? 0 : 1;
        for (ProductRow row : kAllProductsOrder)
            if (view.values.active[row] == 1 - wanted) SwitchRow(view, row, wanted);
        return;
    }
    // Mode 1 toggles the named product; modes above 3 toggle every product.
    for (ProductRow row : kToggleOrder)
        if (State().automaticPackage == jx::kProducts[row].autoName || mode > 1)
            SwitchRow(view, row, 1 - view.values.active[row]);
}

// With "AutoPause" back at 0 the next start is interactive. Emptying the return file setting
// leaves the copy in the state intact. The window is closed here too, since BackToExcel may
// refuse.
void FinishAutomaticPass(MainView& view) {
    jx::SetProductValue("", jx::values::kAutoPause, "0");
    jx::SetProductValue("", jx::values::kReturnFile, "");
    BackToExcel(view);
    view.Close();
}

void RunAutomaticPass(MainView& view) {
    ReadAutomaticRequest();
    jx::Wait(2000);
    view.ShowValues();
    ToggleRequestedProducts(view);
    FinishAutomaticPass(view);
}

}  // namespace packages
