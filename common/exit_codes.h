// What the installing programs' exit codes say. Deployment tools read them to tell an install
// that worked from one that did not, so Windows Installer's codes stand where one fits: those
// tools know them already.
#pragma once
#include <windows.h>

namespace jx::exit_codes {

constexpr int kDone = ERROR_SUCCESS;               // 0: it did what it was asked
constexpr int kDeclined = ERROR_INSTALL_USEREXIT;  // 1602: the user answered No
constexpr int kFailed = ERROR_INSTALL_FAILURE;     // 1603: it could not do its job
// 1618: Excel runs (or holds the add-in) in an unattended run, where nobody can close it. It is
// Windows Installer's "another install is in progress", the code deployment tools retry by
// default; Windows' own "file in use" (32), which is what really stops the add-ins from moving, is
// a plain failure to them and never tried again.
constexpr int kExcelRunning = ERROR_INSTALL_ALREADY_RUNNING;
// 1639: an argument the program does not know; the run changed nothing (command_line.h).
constexpr int kInvalidCommandLine = ERROR_INVALID_COMMAND_LINE;

}  // namespace jx::exit_codes
