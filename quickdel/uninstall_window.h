// The uninstaller's one dialog (102): top-most, it runs the uninstall while it initialises and
// then closes itself.
#pragma once
#include "dialog.h"
#include "uninstall.h"

namespace quickdel {

class UninstallWindow : public jx::Dialog, public UninstallView {
public:
    UninstallWindow();

    void MakeTopmost() override { Dialog::MakeTopmost(); }
    void Close() override { Dialog::Close(IDOK); }

    // How the last run ended (valid once DoModal has returned).
    Outcome outcome() const { return outcome_; }

protected:
    bool OnInit() override;

private:
    Outcome outcome_ = Outcome::KeptForExcel;
};

// The run without a window, for "/quiet".
class UnattendedUninstall : public UninstallView {
public:
    void MakeTopmost() override {}
    void Close() override {}
};

}  // namespace quickdel
