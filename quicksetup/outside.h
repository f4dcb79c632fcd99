// The few steps the installer needs beyond the shared library: the samples picked from a folder
// listing, and the outside folder chooser found, started and waited for.
#pragma once
#include <string>
#include <vector>

namespace quicksetup {

// Names of the files (not folders) in folder that begin with prefix and end with extension, in
// the order the file system lists them. Names are matched as Windows matches file names, without
// regard to case; a name that matches only through its short 8.3 alias ("QB_A.xlsx" for "*.xls")
// does not count.
std::vector<std::string> FilesMatching(const std::string& folder, const std::string& prefix,
                                       const std::string& extension);

// Starts program with one argument and waits until it ends; its exit code does not matter. The
// program is looked for in firstFolder, then along the system's search path. Its working folder is
// this process's. 1 when it was started, 0 when it could not be found or started.
int RunAndWait(const std::string& program, const std::string& argument, const std::string& firstFolder);

}  // namespace quicksetup
