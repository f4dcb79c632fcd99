// JXDelete.exe: the uninstall launcher that a product's start-menu uninstall shortcut starts, and
// Windows' list of installed programs, unattended with "/quiet".
#include <windows.h>

#include "command_line.h"
#include "launcher_dialog.h"
#include "library_loading.h"
#include "messages.h"
#include "run_log.h"
#include "win/handles.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle("JXDelete");
    if (const int refused = jx::TakeCommandLine()) return refused;
    if (jx::IsQuiet()) return jx::LogExitCode(launcher::UninstallUnattended());
    // The shell may hand a start to its extensions, which need COM on this thread.
    win::ComInit com;
    launcher::LauncherDialog dialog;
    dialog.DoModal();
    return jx::LogExitCode(dialog.exitCode());
}
