// What the installing programs' exit codes say. Deployment tools read them to tell an install
// that worked from one that did not, so Windows Installer's codes stand where one fits: those
// tools know them already.
#pragma once
#include <windows.h>

namespace jx::exit_codes {

constexpr int kDone = ERROR_SUCCESS;               // 0: it did what it was asked
constexpr int kDeclined = ERROR_INSTALL_USEREXIT;  // 1602: the user answered No
constexpr int kFailed = ERROR_INSTALL_FAILURE;     // 1603: it could not do its job
// 32: Excel runs (or holds the add-in) in an unattended run, where nobody can close it. It is
// Windows' "file in use", which is what stops the add-ins from moving; a tool may try again later.
constexpr int kExcelRunning = ERROR_SHARING_VIOLATION;

}  // namespace jx::exit_codes
