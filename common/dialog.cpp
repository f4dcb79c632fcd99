/*
 * Ties a Win32 dialog window to a C++ object and adds a few window and shell helpers. DoModal and
 * CreateModeless pass the object along as the creation parameter; Proc stores it in the window at
 * WM_INITDIALOG and fetches it again for later messages. Commands then run the handler found in
 * the routes by control id. The window handle is set from WM_INITDIALOG until WM_NCDESTROY, and
 * several methods do nothing without it.
 */
#include "dialog.h"

#include "wide.h"

#include <shellapi.h>

#include <algorithm>

namespace jx {

namespace {

// A window's device context with a font selected in it; both are given back when it goes.
class FontContext {
public:
    FontContext(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
        if (dc_ && font) previous_ = SelectObject(dc_, font);
    }
    // A copy would release the same device context a second time.
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;
    ~FontContext() {
        if (!dc_) return;
        // The earlier font goes back in before the release, while the context is still held.
        if (previous_) SelectObject(dc_, previous_);
        ReleaseDC(window_, dc_);
    }
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

std::string WindowText(HWND window) {
    // The extra character is for the terminator. "OK" has length 2 and gets a buffer of 3; the
    // second resize then trims the string to the 2 characters really copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return WideToUtf8(text);
}

// The dialog's static text control showing exactly this text (a button may show the same text).
HWND FindStatic(HWND dialog, const std::string& text) {
    // Looks at direct children only and takes the first match in their window order.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, sizeof className / sizeof className[0]);
        if (lstrcmpiW(className, L"Static") == 0 && WindowText(child) == text) return child;
    }
    return nullptr;
}

// A child window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // A null source window means screen coordinates, and the rectangle is converted as its two
    // corner points.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

Dialog::~Dialog() {
    // A modal window is taken down by its own dialog loop; only a modeless one can outlive its use
    // and needs destroying here.
    if (hwnd_ && !modal_) DestroyWindow(hwnd_);
}

INT_PTR Dialog::DoModal(HWND owner) {
    // Set before the window exists, because OnInit runs inside the next call and a Close from
    // there must already choose EndDialog.
    modal_ = true;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner, Proc,
                           reinterpret_cast<LPARAM>(this));
}

HWND Dialog::CreateModeless(HWND owner) {
    modal_ = false;
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner, Proc,
                              reinterpret_cast<LPARAM>(this));
}

void Dialog::Close(INT_PTR result) {
    if (!hwnd_) return;
    // EndDialog only marks the dialog to end and makes result the value DoModal returns.
    // DestroyWindow works at once and drops the result.
    if (modal_) EndDialog(hwnd_, result);
    else DestroyWindow(hwnd_);
}

void Dialog::ReadControls() {
    // The bindings hold pointers to the callers' variables, which must live as long as they are
    // bound. An indeterminate box is stored as 0.
    for (const CheckBinding& b : bindings_) *b.value = IsDlgButtonChecked(hwnd_, b.id) == BST_CHECKED ? 1 : 0;
}

void Dialog::ShowValues() {
    for (const CheckBinding& b : bindings_) CheckDlgButton(hwnd_, b.id, *b.value ? BST_CHECKED : BST_UNCHECKED);
}

void Dialog::EnableControl(int id, bool enable) {
    if (HWND item = Item(id)) EnableWindow(item, enable ? TRUE : FALSE);
}

void Dialog::ShowControl(int id, bool show) {
    if (HWND item = Item(id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void Dialog::SetControlText(int id, const std::string& text) {
    if (hwnd_) SetDlgItemTextW(hwnd_, id, Utf8ToWide(text, BadUtf8::Replace)->c_str());
}

std::string Dialog::ControlText(int id) const {
    HWND item = Item(id);
    return item ? WindowText(item) : std::string();
}

RECT Dialog::ControlRect(int id) const {
    HWND item = Item(id);
    return item ? RectInParent(item) : RECT{};
}

int Dialog::DialogUnitsToPixels(int units) const {
    // Only the horizontal part is used. With a dialog font whose base width is 8 pixels, 10 units
    // become 10 * 8 / 4 = 20; before the window exists the number comes back unchanged.
    RECT rect{0, 0, units, 0};
    if (hwnd_) MapDialogRect(hwnd_, &rect);
    return rect.right;
}

void Dialog::WidenLabelToText(const std::string& text, int rightLimit) {
    HWND label = hwnd_ ? FindStatic(hwnd_, text) : nullptr;
    if (!label) return;
    SIZE extent{};
    {
        const std::wstring wide = *Utf8ToWide(text, BadUtf8::Replace);
        // The text is measured in the dialog's own font, since another would give another width. A
        // null answer means the system font, and the context then keeps its default.
        FontContext dc(label, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
        if (!dc.get() || !GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent)) return;
    }
    const RECT rect = RectInParent(label);
    // The label only grows. From left 10 and right 60, a text 80 wide asks for 90; a limit of 85
    // makes the new width 75. A text 40 wide asks for 50, and the label stays as it is.
    const LONG right = std::min<LONG>(rect.left + extent.cx, rightLimit);
    if (right <= rect.right) return;
    SetWindowPos(label, nullptr, 0, 0, right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog::SetIcons(HICON big, HICON small) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void Dialog::MakeTopmost() { SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void Dialog::Minimize() { ShowWindow(hwnd_, SW_MINIMIZE); }

void Dialog::Show(int showCommand) {
    if (!hwnd_) return;
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
}

INT_PTR CALLBACK Dialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Dialog*>(lParam);
        // Stored before OnInit, because messages that OnInit sets off come back through Proc and
        // need the object.
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
        return self->OnInit() ? TRUE : FALSE;
    }
    auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is stored
    // yet.
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
        // Clearing the handle here keeps Close and the destructor from using a window that is
        // gone.
        self->hwnd_ = nullptr;
        return FALSE;
    }
    return self->OnMessage(message, wParam, lParam);
}

INT_PTR Dialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_COMMAND: {
        // Clicks (BN_CLICKED) and keyboard commands; other notifications are not commands.
        const int code = HIWORD(wParam);
        // A menu choice carries 0 as a click does, and an accelerator carries 1.
        if (code != BN_CLICKED && code != 1) return FALSE;
        auto route = routes_.find(LOWORD(wParam));
        if (route == routes_.end()) return FALSE;
        // The handler may close the window; copy it so that it outlives a change of the routes.
        const std::function<void()> handler = route->second;
        // Neither this method nor Proc touches the object after the handler returns.
        handler();
        return TRUE;
    }
    case WM_PAINT:
        return PaintMinimized() ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
        // One of the messages a dialog procedure answers with its return value.
        return reinterpret_cast<INT_PTR>(minimizedIcon_);
    default:
        return FALSE;
    }
}

bool Dialog::PaintMinimized() {
    // Answering false leaves the painting to the default handling, so a normal window is drawn as
    // usual.
    if (!minimizedIcon_ || !IsIconic(hwnd_)) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    SendMessageW(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hwnd_, &client);
    // Adding 1 rounds an odd gap up: a client width of 37 and an icon of 32 give (5 + 1) / 2 = 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, minimizedIcon_);
    EndPaint(hwnd_, &ps);
    return true;
}

HICON LoadProgramIcon(int id, bool small) {
    const int cx = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    const int cy = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
    // LR_SHARED leaves the icon with the system, so callers must not destroy it.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_SHARED));
}

HWND FindTopLevelWindow(const std::string& caption) {
    // The system's search ignores case; a caption that differs in case is not ours, so each
    // window it offers is checked for the exact text.
    const auto wide = Utf8ToWide(caption);
    if (!wide) return nullptr;
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, wide->c_str()); window;
         window = FindWindowExW(nullptr, window, nullptr, wide->c_str())) {
        // Room for one character beyond the caption, plus the terminator. For "Setup" the buffer
        // is 7, so "Setup2" would be read in full and not mistaken for a match.
        std::wstring text(wide->size() + 2, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        if (text == *wide) return window;
    }
    return nullptr;
}

bool ClaimOnlyCopy(const std::string& name) {
    // The handle stays open until the process ends, which gives the claim back.
    const auto wide = Utf8ToWide("Local\\" + name + ".OnlyCopy", BadUtf8::Replace);
    const HANDLE claim = CreateMutexW(nullptr, FALSE, wide->c_str());
    // The last error must be read straight after the creation, before another call changes it.
    // When no mutex could be made at all, the run counts as the only copy.
    return !(claim && GetLastError() == ERROR_ALREADY_EXISTS);
}

bool ShellOpen(HWND owner, const std::string& target, int showCommand, const char* verb,
               const std::string& parameters) {
    // If one of the three texts cannot be converted, the chain below stops before the shell call
    // and the answer is false.
    const auto wide = Utf8ToWide(target), wideVerb = Utf8ToWide(verb), wideParameters = Utf8ToWide(parameters);
    // The shell answers a value above 32 when it started what it was given.
    return wide && wideVerb && wideParameters &&
           (INT_PTR)ShellExecuteW(owner, wideVerb->c_str(), wide->c_str(), wideParameters->c_str(), nullptr,
                                  showCommand) > 32;
}

}  // namespace jx
