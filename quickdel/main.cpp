// JXViruvDel.exe: the Veded uninstaller. Started without arguments (as a copy outside the install
// folder); its one dialog does the whole uninstall while it initialises. With "/quiet" it runs
// unattended, without the dialog or any box; its exit code tells the outcome.
#include <windows.h>

#include "excel.h"
#include "exit_codes.h"
#include "library_loading.h"
#include "messages.h"
#include "programs.h"
#include "uninstall_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXViruvDel");
    // Excel's command bars are cleaned up last: a failure there leaves them, and the run failed.
    jx::SetAutomationFailureExitCode(jx::exit_codes::kFailed);
    if (jx::TakeQuietSwitch()) {
        quickdel::UnattendedUninstall unattended;
        return quickdel::ExitCodeFor(quickdel::UninstallVeded(unattended));
    }
    quickdel::UninstallWindow window;
    window.DoModal();
    return quickdel::ExitCodeFor(window.outcome());
}
