// The status scan: which products are installed, active or paused, and what each row's controls
// show; also where Excel is. It reads the settings store only, never the add-in files.
#pragma once
#include <string>

#include "main_view.h"

namespace packages {

int FindExcelFolder();              // versions 15..8 into the state; a box when none answers
void StoreExcelFolderSetting();     // versions 12..8 into the root setting "Excelfolder"
void ScanInstalled(MainView& view);
void ReadActiveFlags(MainView& view);
void ApplyRowStates(MainView& view);
std::string UninstallCaption(const std::string& productKey);   // "Uninstall" or "Download"
int IsNotInstalled(const std::string& productKey);
void Refresh(MainView& view);

}  // namespace packages
