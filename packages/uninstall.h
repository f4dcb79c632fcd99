// The Uninstall/Download button of a product row: downloads a product that is not installed, or
// runs the product's own uninstaller from a removal copy in its base folder.
#pragma once
#include <string>

#include "main_view.h"

namespace packages {

// The command of a row's Uninstall/Download button (row index of the catalog).
void UninstallOrDownload(MainView& view, int row);

// Where the row's product is downloaded from: the vendor's host name followed by the row's path.
std::string DownloadAddress(int row);

}  // namespace packages
