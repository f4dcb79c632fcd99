// JXViruvDel.exe: the Veded uninstaller. Started without arguments (as a copy outside the install
// folder); its one dialog does the whole uninstall while it initialises. With "/quiet" it runs
// unattended, without the dialog or any box; its exit code tells the outcome, and so does the code
// it hands back to the unattended launcher that started it (jx::HandBack) before it removes that
// launcher's file.
#include <windows.h>

#include "command_line.h"
#include "excel.h"
#include "exit_codes.h"
#include "handback.h"
#include "library_loading.h"
#include "messages.h"
#include "run_log.h"
#include "uninstall_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXViruvDel");
    // Excel's command bars are cleaned up last: a failure there leaves them, and the run failed.
    jx::SetAutomationFailureExitCode(jx::exit_codes::kFailed);
    if (const int refused = jx::TakeCommandLine({{jx::kHandBackSwitch, 2}})) return refused;
    if (jx::IsQuiet()) {
        // The launcher that started this run unattended waits for the code (jx::HandBack).
        jx::HandBack launcher = jx::HandBack::FromCommandLine();
        quickdel::UnattendedUninstall unattended(launcher);
        const int code = quickdel::ExitCodeFor(quickdel::UninstallVeded(unattended));
        // A run that ended early (the product stays) hands its code back here.
        launcher.Give(code);
        return jx::LogExitCode(code);
    }
    quickdel::UninstallWindow window;
    window.DoModal();
    return jx::LogExitCode(quickdel::ExitCodeFor(window.outcome()));
}
