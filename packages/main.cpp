// JXPackages.exe: the package manager. One copy at a time; the window is the program.
#include <windows.h>

#include "catalog.h"
#include "dialog.h"
#include "library_loading.h"
#include "main_window.h"
#include "messages.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    // Another window with our caption, of any program: end without a word.
    if (jx::FindTopLevelWindow(jx::kMainWindowTitle)) return 0;
    // Two copies started together (a double start of the shortcut) both find no window yet, and
    // both would move the same add-ins at once: only the first goes on.
    if (!jx::ClaimOnlyCopy("JXPackages")) return 0;
    jx::SetProgramTitle("JXPackages");
    packages::MainWindow window;
    window.DoModal();
    return 0;
}
