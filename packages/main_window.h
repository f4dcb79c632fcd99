// The package manager's one window (dialog 102): a row per product, its start-up and its commands.
#pragma once
#include <windows.h>

#include "dialog.h"
#include "main_view.h"

namespace packages {

// Joins the dialog to the interface the package steps work through, so scans and commands act on
// real controls without knowing the window. The overrides name Dialog:: where both bases share a
// method name; an unqualified call would call itself. OnInit runs the start-up, then either the
// automatic pass or InteractiveInit, which needs the scanned values.
class MainWindow : public jx::Dialog, public MainView {
public:
    MainWindow();

    void ReadControls() override { Dialog::ReadControls(); }
    void ShowValues() override { Dialog::ShowValues(); }
    void EnableControl(int id, bool enable) override { Dialog::EnableControl(id, enable); }
    void SetCaption(int id, const std::string& text) override { SetControlText(id, text); }
    void Open(const std::string& target, int showCommand) override { jx::ShellOpen(hwnd(), target, showCommand); }
    void Close() override { Dialog::Close(IDCANCEL); }
    void Minimize() override { Dialog::Minimize(); }
    void Restore() override { Show(SW_SHOWNORMAL); }
    void RunAndWait(const std::string& program, const std::string& argument0) override;
    HWND Owner() const override { return hwnd(); }

protected:
    bool OnInit() override;

private:
    void InteractiveInit();
    void WidenProductLabels();
    void Exit();
    HICON icon_;
};

}  // namespace packages
