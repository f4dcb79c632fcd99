// The file system as the programs use it. Every call refuses a path that does not fit a Windows
// path (MAX_PATH) instead of cutting it into another path; failures are reported only as results.
#pragma once
#include <string>
#include <vector>

namespace jx {

// Whether the path fits a Windows path (shorter than MAX_PATH characters).
bool PathFits(const std::string& path);
// The path with every doubled backslash from the third character on taken as one; a leading "\\"
// of a network path stays.
std::string CollapseBackslashes(std::string path);
// 1 when the file can be opened for reading; doubled backslashes after the first two characters
// are taken as one. A folder answers 0.
int FileExists(const std::string& path);
// Copies source over target (replacing it, unless it is marked read-only, as Windows does);
// non-zero on success.
int CopyFileOver(const std::string& source, const std::string& target);
// Copies source to target only when target is missing; non-zero on success.
int CopyFileIfMissing(const std::string& source, const std::string& target);
// Creates (or empties) a file for writing and closes it again; non-zero on success.
int CreateEmptyFile(const std::string& path);
// Deletes a file; non-zero on success.
int DeleteFileAt(const std::string& path);
// Creates one folder level; an existing folder is no error. Non-zero when the folder exists after.
int CreateFolder(const std::string& path);
// Removes an empty folder; non-zero on success.
int RemoveFolder(const std::string& path);
// Renames a file; fails (0) when the new name is taken, so nothing is replaced. Non-zero on success.
int RenameFile(const std::string& from, const std::string& to);
// Makes the folder the process's working folder; non-zero on success.
int SetWorkingFolder(const std::string& folder);

// One name a folder listing gives.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
};
// What the pattern "<folder>\<pattern>" lists, in the order the file system gives it ("." and ".."
// included when the pattern matches them); nothing when the folder is empty or the pattern would
// not fit a Windows path.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern = "*.*");

// An environment variable; found (when given) tells whether it is set at all.
std::string GetEnv(const char* name, bool* found = nullptr);
// The process's current folder (without trailing backslash, except for a drive root).
std::string CurrentFolder();
// "folder\name" ("%s\%s"), or the empty text, which every file operation refuses, when the result
// would not fit a Windows path: a path is never cut into another one.
std::string JoinPath(const std::string& folder, const std::string& name);
// JoinPath, and the empty text too when the folder or the name is empty: an unknown folder would
// otherwise name a file at the root of the current drive.
std::string FileIn(const std::string& folder, const std::string& name);

}  // namespace jx
