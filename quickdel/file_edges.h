// The few file-system calls the uninstaller needs beyond the shared library's: a folder listing,
// a rename that never replaces, and the working folder. Like the shared file calls they refuse a
// path too long for Windows instead of cutting it, and report failures only as results.
#pragma once
#include <string>
#include <vector>

namespace quickdel {

// The names (files and sub-folders, "." and ".." included, as the system lists them) that the
// pattern "<folder>\*.*" matches; none when the folder is empty or the pattern too long.
std::vector<std::string> NamesIn(const std::string& folder);
// Renames a file; fails (0) when the new name is taken. Non-zero on success.
int RenameFile(const std::string& from, const std::string& to);
// Makes the folder the process's working folder; non-zero on success. An empty folder is refused.
int SetWorkingFolder(const std::string& folder);

}  // namespace quickdel
