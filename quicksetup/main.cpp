// JXViruvSetup.exe: installs the Veded product from the folder it is started in. With "/quiet" it
// runs unattended: no window, box, web page or workbook; its exit code tells the outcome.
#include <windows.h>

#include "install.h"
#include "library_loading.h"
#include "messages.h"
#include "programs.h"
#include "setup_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXViruvSetup");
    if (jx::TakeQuietSwitch()) {
        quicksetup::UnattendedSetup unattended;
        return quicksetup::RunSetup(unattended);
    }
    quicksetup::SetupWindow window;
    window.DoModal();
    return window.exitCode();
}
