// JXViruvDel.exe: the Veded uninstaller. Started without arguments (as a copy outside the install
// folder); its one dialog does the whole uninstall while it initialises.
#include <windows.h>

#include "library_loading.h"
#include "messages.h"
#include "uninstall_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXViruvDel");
    quickdel::UninstallWindow window;
    window.DoModal();
    return 0;
}
