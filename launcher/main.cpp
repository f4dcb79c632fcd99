// JXDelete.exe: the uninstall launcher that a product's start-menu uninstall shortcut starts.
#include <windows.h>

#include "launcher_dialog.h"
#include "messages.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    jx::SetProgramTitle("JXDelete");
    launcher::LauncherDialog dialog;
    dialog.DoModal();
    return 0;
}
