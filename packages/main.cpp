// JXPackages.exe: the package manager. One copy at a time; the window is the program.
#include <windows.h>

#include "catalog.h"
#include "dialog.h"
#include "main_window.h"
#include "messages.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Another window with our caption, of any program: end without a word.
    if (jx::FindTopLevelWindow(jx::kMainWindowTitle)) return 0;
    jx::SetProgramTitle("JXPackages");
    packages::MainWindow window;
    window.DoModal();
    return 0;
}
