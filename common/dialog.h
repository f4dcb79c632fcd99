// Our small dialog layer: a dialog built from a template of the program's resources, shown modal
// or modeless, with its initialisation, its commands routed by control id, the exchange between
// integer check values and check boxes, and the picture drawn while it is minimized. Also the few
// window and shell calls the programs' steps need, so that those steps stay free of platform calls.
#pragma once
#include "waits.h"  // a blocking wait; the window does not answer meanwhile
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace jx {

// One check box and the integer check value it is exchanged with (1 checked, 0 clear).
struct CheckBinding {
    int id;
    int* value;
};

class Dialog {
public:
    explicit Dialog(int templateId) : templateId_(templateId) {}
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();  // a modeless window still open is destroyed

    // Shows the dialog modally and returns the result given to Close (-1 when it could not be made).
    INT_PTR DoModal(HWND owner = nullptr);
    // Creates the dialog as a modeless window; null when it could not be made.
    HWND CreateModeless(HWND owner = nullptr);
    // Ends a modal dialog with this result, or destroys a modeless one.
    void Close(INT_PTR result);

    HWND hwnd() const { return hwnd_; }
    HWND Item(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }

    // The value exchange: "read the controls" copies every bound check box into its value, "show
    // the values" copies every value into its check box. Nothing else moves values and boxes.
    void Bind(int id, int* value) { bindings_.push_back({id, value}); }
    void ReadControls();
    void ShowValues();

    void EnableControl(int id, bool enable);
    void ShowControl(int id, bool show);
    void SetControlText(int id, const std::string& text);
    std::string ControlText(int id) const;

    // A control's rectangle in the dialog's client coordinates; empty when there is no such control.
    RECT ControlRect(int id) const;
    // A width in dialog units, in pixels of this dialog (its font decides the unit).
    int DialogUnitsToPixels(int units) const;
    // Widens the static text that shows exactly this text to the text's extent in the dialog's
    // font, which may be wider than the template's font that sized it: never narrower than it is,
    // and its right edge never past rightLimit (client coordinates). Nothing when no static shows it.
    void WidenLabelToText(const std::string& text, int rightLimit);

    // The window's big and small icons, and the picture drawn (and answered to the drag-icon query)
    // while the window is minimized.
    void SetIcons(HICON big, HICON small);
    void SetMinimizedIcon(HICON icon) { minimizedIcon_ = icon; }
    // Topmost, without moving or resizing the window.
    void MakeTopmost();
    void Minimize();
    // Shows the window in this state and paints it now, before the thread blocks on long work.
    void Show(int showCommand);

protected:
    // Runs when the window and its controls exist. Answer true to let the system place the focus.
    virtual bool OnInit() { return true; }
    // Routes a command (a click, Enter as id 1, Escape or the close box as id 2) to a handler.
    // Commands nobody routed are ignored.
    void Route(int id, std::function<void()> handler) { routes_[id] = std::move(handler); }

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool PaintMinimized();

    int templateId_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
    HICON minimizedIcon_ = nullptr;
    std::vector<CheckBinding> bindings_;
    std::map<int, std::function<void()>> routes_;
};

// An icon of the program's resources at the system's big or small icon size; the system owns it.
HICON LoadProgramIcon(int id, bool small = false);
// A top-level window whose caption is exactly this text, of any class; null when there is none.
HWND FindTopLevelWindow(const std::string& caption);
// Claims, for the life of the process, the right of the program called name to run as its only
// copy; false when another running copy holds it. Copies started at the same moment all find no
// window yet; this lets only the first go on. A claim the system cannot record does not stop the
// program.
bool ClaimOnlyCopy(const std::string& name);
// Starts a document, program or web address through the shell: the verb given ("Open" unless told;
// "runas" has Windows ask for an administrator's rights first), the parameters given (none unless
// told), no working folder.
// True when the shell started it (the uninstall launcher's exit code says so).
bool ShellOpen(HWND owner, const std::string& target, int showCommand, const char* verb = "Open",
               const std::string& parameters = {});
}  // namespace jx
