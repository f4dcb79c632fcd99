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

// Starts program (a full path) in the working folder, its quoted path and the arguments (if any) as
// its command line, waits until it ends and gives its exit code: ERROR_SUCCESS, or Windows' error
// when it could not start.
unsigned long RunInFolder(const std::string& program, const std::string& folder, unsigned long& exitCode,
                          const std::string& arguments = {});

// A copy of program to start, written by this call, for a target in a folder any user may write:
// target when the copy there is fresh (CopyFresh), else the same file name in a new folder of this
// user's own (ownFolderName, CreateOwnFolder) under the user's temporary folder, since the target
// folder may hold another user's file of that name that this user can neither replace nor remove.
// Empty (traced) when program is missing or neither copy could be written: nothing is to start.
std::string FreshProgramCopy(const std::string& program, const std::string& target, const char* ownFolderName);

// Where program lies along the system's search path; empty when nowhere.
std::string FindOnSearchPath(const std::string& program);

// Starts target through the shell with the verb "open" and the parameters, shown normally, in the
// working folder given (empty: this process's, which what starts inherits). The shell shows no
// error box of its own; a target that cannot be opened is passed over (traced).
void ShellOpenWith(HWND owner, const std::string& target, const std::string& parameters,
                   const std::string& workingFolder = {});

// This program's own file, its full path, and its base name (file name with extension, no folder);
// the empty text on any failure.
std::string OwnProgramPath();
std::string OwnProgramName();

// The base name (file name with extension, no folder) of the first module of the process that
// owns the window; the empty text on any failure.
std::string ProgramNameOfWindow(HWND window);

}  // namespace jx
