// The installer's one window (dialog 102). It does all its work while it initialises and then
// closes itself, so the user never sees it; the user meets only message boxes.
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

protected:
    bool OnInit() override;
};

}  // namespace quicksetup
