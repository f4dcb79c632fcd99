#include "main_window.h"

#include "activate.h"
#include "build_config.h"
#include "catalog.h"
#include "commands.h"
#include "files.h"
#include "programs.h"
#include "resource.h"
#include "scan.h"
#include "settings.h"
#include "startup.h"
#include "state.h"
#include "uninstall.h"
#include "value_names.h"

namespace packages {

MainWindow::MainWindow() : Dialog(IDD_MAIN_WINDOW), icon_(jx::LoadProgramIcon(IDI_PROGRAM)) {
    for (size_t row = 0; row < jx::kProducts.size(); ++row) {
        const jx::Product& product = jx::kProducts[row];
        Bind(product.checkId, &values.active[row]);
        Route(product.checkId, [this, row] { ActiveCheckBoxCommand(*this, static_cast<int>(row)); });
        Route(product.demoId, [this, row] { RunDemo(*this, static_cast<int>(row)); });
        Route(product.uninstallId, [this, row] { UninstallOrDownload(*this, static_cast<int>(row)); });
    }
    Bind(IDC_JX_GP, &values.jxgp);
    Bind(IDC_XLSTART, &values.xlstart);

    Route(IDC_EXIT, [this] { Exit(); });
    Route(IDC_CLOSE, [this] { Close(); });
    Route(IDC_REFRESH, [this] { Refresh(*this); });
    Route(IDC_SHORTCUT, [this] { DesktopShortcutCommand(*this); });
    Route(IDC_WEB_SITE, [this] { OpenWebSite(*this); });
    Route(IDC_BACK_TO_EXCEL, [this] { BackToExcel(*this); });
    Route(IDC_JX_GP, [this] { JXGPCommand(*this); });
    Route(IDC_XLSTART, [this] { XLStartCommand(*this); });
}

bool MainWindow::OnInit() {
    // Enter means "Exit". The template gives several buttons the default style as well, and the
    // dialog manager would otherwise take the last of them ("Web Site").
    SendMessageW(hwnd(), DM_SETDEFID, IDC_EXIT, 0);
    WidenProductLabels();
    StartUp(*this);
    if (State().automaticMode != 0) {
        // The pass closes the window; no focus is set.
        RunAutomaticPass(*this);
        return false;
    }
    InteractiveInit();
    return true;
}

void MainWindow::InteractiveInit() {
    MakeTopmost();
    values.jxgp = IntegerValue(jx::GetProductValue(jx::kProducts[jx::kTurbolizer].key, jx::values::kJXGP));
    if (jx::GetEnv("USERNAME") == JX_DEVELOPER_LOGIN) {
        EnableControl(IDC_XLSTART, true);
        ShowControl(IDC_XLSTART, true);
        ShowControl(IDC_JX_GP, true);
    }
    SetCaption(IDC_SHORTCUT, DesktopShortcutCaption());
    values.xlstart = 1 - IntegerValue(jx::GetTestValue(jx::values::kTamskNoXLA));
    ShowValues();
    ApplyRowStates(*this);
    ShowValues();
    SetIcons(icon_, jx::LoadProgramIcon(IDI_PROGRAM, true));
    SetMinimizedIcon(icon_);
}

// Each row's label is as wide as its product's name. The template's widths fit its own font; a
// font the machine substitutes may draw wider, and the name would be cut. The label may grow up to
// the row's Uninstall/Download button, keeping a small gap.
void MainWindow::WidenProductLabels() {
    constexpr int kGapUnits = 2;
    const int gap = DialogUnitsToPixels(kGapUnits);
    for (const jx::Product& product : jx::kProducts)
        WidenLabelToText(product.displayName, ControlRect(product.uninstallId).left - gap);
}

void MainWindow::RunAndWait(const std::string& program, const std::string& argument0) {
    // The command line is argument 0 alone; the program is named separately, so no search
    // decides which file runs. No working folder of its own: it inherits ours.
    jx::StartAndWait(program, argument0);
}

// Enter reaches the hidden "Exit": the values are taken, nothing is saved.
void MainWindow::Exit() {
    ReadControls();
    Dialog::Close(IDOK);
}

}  // namespace packages
