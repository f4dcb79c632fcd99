// JXViruvSetup.exe: installs the Veded product from the folder it is started in. With "/quiet" it
// runs unattended: no window, box, web page or workbook; its exit code tells the outcome.
#include <windows.h>

#include "command_line.h"
#include "install.h"
#include "library_loading.h"
#include "messages.h"
#include "run_log.h"
#include "setup_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXViruvSetup");
    if (const int refused = jx::TakeCommandLine()) return refused;
    if (jx::IsQuiet()) {
        quicksetup::UnattendedSetup unattended;
        return jx::LogExitCode(quicksetup::RunSetup(unattended));
    }
    quicksetup::SetupWindow window;
    window.DoModal();
    return jx::LogExitCode(window.exitCode());
}
