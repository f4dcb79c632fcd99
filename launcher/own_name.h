// The file name the launcher was started under, which tells it the product it serves.
#pragma once
#include <windows.h>

#include <string>

namespace launcher {

// The base name (file name with extension, no folder) of the first module of the process that
// owns the window; the empty text on any failure.
std::string OwnFileName(HWND window);

}  // namespace launcher
