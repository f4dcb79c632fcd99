// Other programs as the family's programs start and recognise them: a start that is waited for, a
// search along the system's path, a shell start with parameters, and the program behind a window.
#pragma once
#include <windows.h>

#include <string>

namespace jx {

// Starts program (a full path: no search decides which file runs) with the command line as given
// and waits until it ends; its exit code does not matter, its working folder is this process's.
// 1 when it was started, 0 (traced) when not.
int StartAndWait(const std::string& program, const std::string& commandLine);

// Starts program (a full path) in the working folder, its quoted path as its command line, waits
// until it ends and gives its exit code: ERROR_SUCCESS, or Windows' error when it could not start.
unsigned long RunInFolder(const std::string& program, const std::string& folder, unsigned long& exitCode);

// Where program lies along the system's search path; empty when nowhere.
std::string FindOnSearchPath(const std::string& program);

// Starts target through the shell with the verb "open" and the parameters, shown normally. The
// shell shows no error box of its own; a target that cannot be opened is passed over (traced).
void ShellOpenWith(HWND owner, const std::string& target, const std::string& parameters);

// The base name (file name with extension, no folder) of the first module of the process that
// owns the window; the empty text on any failure.
std::string ProgramNameOfWindow(HWND window);

}  // namespace jx
