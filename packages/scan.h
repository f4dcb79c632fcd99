// The status scan: which products are installed, active or paused, and what each row's controls
// show; also where Excel is. It reads the settings store only, never the add-in files.
#pragma once
#include <string>

#include "main_view.h"

namespace packages {

// The oldest Office version the package manager looks for: at start-up, for the stored setting and
// for Back to Excel, each searching from the newest version down.
inline constexpr int kOldestOffice = 8;

int FindExcelFolder();           // Excel's folder into the state; a box when no version answers
void StoreExcelFolderSetting();  // the same search into the root setting "Excelfolder"
void ScanInstalled(MainView& view);
void ReadActiveFlags(MainView& view);
void ApplyRowStates(MainView& view);
std::string UninstallCaption(const std::string& productKey);  // "Uninstall" or "Download"
int IsNotInstalled(const std::string& productKey);
void Refresh(MainView& view);

}  // namespace packages
