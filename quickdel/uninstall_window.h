// The uninstaller's one dialog (102): top-most, it runs the uninstall while it initialises and
// then closes itself.
#pragma once
#include "dialog.h"
#include "handback.h"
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

// The run without a window, for "/quiet", and the hand-back to the launcher that started it with
// a channel (none when the run was started otherwise).
class UnattendedUninstall : public UninstallView {
public:
    explicit UnattendedUninstall(jx::HandBack& launcher) : launcher_(launcher) {}
    void MakeTopmost() override {}
    void Close() override {}
    std::string HandBack(int exitCode) override;

private:
    jx::HandBack& launcher_;
};

}  // namespace quickdel
