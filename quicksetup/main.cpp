// JXViruvSetup.exe: installs the Veded product from the folder it is started in.
#include <windows.h>

#include "library_loading.h"
#include "messages.h"
#include "setup_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXViruvSetup");
    quicksetup::SetupWindow window;
    window.DoModal();
    return 0;
}
