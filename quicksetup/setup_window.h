// The installer's one window (dialog 102). It does all its work while it initialises and then
// closes itself, so the user never sees it; the user meets only message boxes. An unattended run
// has no window at all.
#pragma once
#include <string>

#include "dialog.h"
#include "setup_view.h"

namespace quicksetup {

class SetupWindow : public jx::Dialog, public SetupView {
public:
    SetupWindow();

    int IsExcelOpen() override;
    void MakeTopmost() override { Dialog::MakeTopmost(); }
    void DropTopmost() override;
    void Open(const std::string& target, const std::string& parameters, const std::string& workingFolder) override;

    int exitCode() const { return exitCode_; }

protected:
    bool OnInit() override;

private:
    int exitCode_ = 0;
};

// The run without a window, for "/quiet": nothing stands above other windows, and nothing is
// opened, neither the workbook (it would start Excel for nobody) nor the error page.
class UnattendedSetup : public SetupView {
public:
    int IsExcelOpen() override;
    void MakeTopmost() override {}
    void DropTopmost() override {}
    void Open(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace quicksetup
