// What the installer's steps need from its window and from the companion library. The real window
// implements it over the dialog and the library's isExcelOpen; logic tests script and record it.
#pragma once
#include <string>

namespace quicksetup {

class SetupView {
public:
    virtual ~SetupView() = default;

    // The companion library's running-Excel test: non-zero while a running Excel has registered
    // itself as the active "Excel.Application" object.
    virtual int IsExcelOpen() = 0;
    // The window above every other window, and back among the others.
    virtual void MakeTopmost() = 0;
    virtual void DropTopmost() = 0;
    // Opens a document or a web address through the shell: verb "open", the parameters given (may
    // be empty), shown normally, the window as owner, in the working folder given (empty: the
    // installer's). Nobody waits for what it starts.
    virtual void Open(const std::string& target, const std::string& parameters, const std::string& workingFolder) = 0;
};

}  // namespace quicksetup
