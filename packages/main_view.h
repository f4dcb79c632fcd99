// What the package manager's steps need from its main window: the nine check values and the few
// things done to controls. The real window implements it over the dialog; logic tests record.
#pragma once
#include <windows.h>

#include <array>
#include <string>

namespace packages {

struct CheckValues {
    std::array<int, 7> active{};  // per catalog row: the active check box's value
    int jxgp = 0;                 // check box 1014
    int xlstart = 0;              // check box 1016
};

class MainView {
public:
    virtual ~MainView() = default;

    CheckValues values;

    // Copies the check boxes into the values / the values into the check boxes.
    virtual void ReadControls() = 0;
    virtual void ShowValues() = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void SetCaption(int id, const std::string& text) = 0;
    // Starts a document or program through the shell with the window as owner.
    virtual void Open(const std::string& target, int showCommand) = 0;
    // Closes the window as by Escape; the program then ends.
    virtual void Close() = 0;
    // Minimizes the window / shows it normally again. Views without a window ignore them.
    virtual void Minimize() {}
    virtual void Restore() {}
    // Starts a program as a new process, argument 0 as given and no further arguments, and
    // blocks until it ends; the window does not answer meanwhile. A program that cannot be
    // started ends the wait at once, unreported. Views without a window start nothing.
    virtual void RunAndWait(const std::string& program, const std::string& argument0) {
        (void)program;
        (void)argument0;
    }
    // The real window, owner of the windows the steps show; null when there is none.
    virtual HWND Owner() const { return nullptr; }
};

}  // namespace packages
