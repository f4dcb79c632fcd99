#include "toolbars.h"

#include <array>

#include "catalog.h"
#include "dialog.h"
#include "excel.h"
#include "resource.h"
#include "settings.h"
#include "state.h"
#include "value_names.h"

namespace packages {
namespace {

struct HideRule {
    const char* const* bar;
    bool (*hideWhen)(const ToolbarInputs&);
};

bool Always(const ToolbarInputs&) { return true; }
bool NoCommonAddin(const ToolbarInputs& in) { return in.commonAddinNeeded == 0; }
bool DidaNotActive(const ToolbarInputs& in) { return in.didaFolderEmpty; }
bool VededNotActive(const ToolbarInputs& in) { return in.vededFolderEmpty; }
bool NoSplitUser(const ToolbarInputs& in) { return in.commonAddinNeeded == 0 && in.turbolizerActive == 0; }

// In this order; the names are the catalog's, "JX Doved" with a blank.
const std::array<HideRule, 9> kHideRules = {{
    {&jx::toolbars::kJXExcel, NoCommonAddin},
    {&jx::toolbars::kDida, DidaNotActive},
    {&jx::toolbars::kVeded, VededNotActive},
    {&jx::toolbars::kDoved, Always},
    {&jx::toolbars::kVurev, Always},
    {&jx::toolbars::kChartRange, NoCommonAddin},
    {&jx::toolbars::kSplit, NoSplitUser},
    {&jx::toolbars::kDovedTool, Always},
    {&jx::toolbars::kTurbolizer, Always},
}};

}  // namespace

std::vector<std::string> BarsToHide(const ToolbarInputs& inputs) {
    std::vector<std::string> bars;
    for (const HideRule& rule : kHideRules)
        if (rule.hideWhen(inputs)) bars.emplace_back(*rule.bar);
    return bars;
}

void AdjustToolbars(MainView& view) {
    jx::Wait(500);
    // The automatic pass starts no Excel of its own.
    if (State().automaticMode != 0) return;
    // The progress window is painted once before Excel blocks the thread. Owned by the
    // main window, it stays above that topmost window.
    jx::Dialog progress(IDD_PROGRESS);
    progress.CreateModeless(view.Owner());
    progress.Show(SW_SHOWNORMAL);
    jx::HiddenExcel excel;
    excel.Start();
    ToolbarInputs inputs;
    inputs.commonAddinNeeded = State().commonAddinNeeded;
    inputs.turbolizerActive = State().turbolizerActiveCopy;
    inputs.didaFolderEmpty = jx::GetProductValue(jx::kProducts[jx::kDida].key, jx::values::kInstallFolder).empty();
    inputs.vededFolderEmpty =
        jx::GetProductValueRedetect(jx::kProducts[jx::kVeded].key, jx::values::kInstallFolder).empty();
    for (const std::string& bar : BarsToHide(inputs)) excel.SetBarVisible(bar, 0);
    excel.ResetBar(jx::toolbars::kFile);
    excel.ResetBar(jx::toolbars::kStandard);
    excel.Quit();
    progress.Close(0);
    view.ShowValues();
}

}  // namespace packages
