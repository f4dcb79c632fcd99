#include "commands.h"

#include <windows.h>

#include "excel.h"
#include "files.h"
#include "folders.h"
#include "messages.h"
#include "office.h"
#include "scan.h"
#include "state.h"

namespace packages {

int DesktopPauseShortcutExists() { return jx::FileExists(jx::DesktopPauseShortcutPath()); }

void BackToExcel(MainView& view) {
    view.ReadControls();
    // The automatic pass stays quiet.
    if (jx::IsExcelRunning()) {
        if (State().automaticMode == 0) jx::ShowMessage("Excel already Open", "Pause JX Products");
        return;
    }
    // The workbook the caller of the automatic pass wants back (always empty interactively).
    const std::string& returnFile = State().returnFile;
    if (!returnFile.empty() && jx::FileExists(returnFile)) {
        view.Open(returnFile, SW_SHOWNORMAL);
        view.Close();
        return;
    }
    // Excel itself; this command knows versions 12 down to 8 only.
    std::string excelFolder;
    if (!jx::FindMachineExcelFolder(12, 8, excelFolder)) return;
    const std::string excel = excelFolder + "\\Excel.exe";
    if (!jx::FileExists(excel)) return;
    view.Open(excel, SW_SHOWNORMAL);
    view.Close();
}

}  // namespace packages
