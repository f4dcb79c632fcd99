// DesktopHolder.exe: keeps a test slot's desktop open for as long as the slot's Wine server runs
// (scripts/wine-env.sh starts it with the server; the server's end ends it).
//
// Wine closes a desktop one second after the last program that used it has ended, and the next
// program that makes a window starts the desktop's own process (explorer.exe) again. One test ends
// before the next starts, so nearly every test paid for a new desktop process: measured over a full
// run, 672 starts and about 90 s of processor time in explorer.exe, and more again in the Wine
// server. A program that stays connected to the desktop keeps it, and the desktop process with it.
// It shows nothing: its one window is a message-only window, which no window search lists.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!CreateWindowExA(0, "STATIC", "DesktopHolder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
