// The file system as the programs use it. Every call refuses a path that does not fit a Windows
// path (MAX_PATH) instead of cutting it into another path; failures are reported only as results.
// Paths are UTF-8 text; Windows is called in its wide forms (wide.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace jx {

// The path as Windows takes it (UTF-16), or nothing when it does not fit a Windows path: empty,
// MAX_PATH UTF-16 units or more (counted as Windows counts them, not in UTF-8 bytes), not UTF-8,
// or holding a zero, at which Windows would cut it into another path.
std::optional<std::wstring> WidePath(const std::string& path);
// Whether the path fits a Windows path (WidePath gives it).
bool PathFits(const std::string& path);
// The length of the path's root when the path is absolute: a drive letter, a colon and a
// backslash ("C:\", 3), or a network share ("\\server\share" with the separator after it, if
// any); 0 for a path relative to the working folder or to the current drive ("x", "C:x", "\x").
// "/" is taken as "\", as Windows takes it.
size_t AbsoluteRootLength(const std::string& path);
bool IsAbsolutePath(const std::string& path);
// The path with every doubled backslash from the third character on taken as one; a leading "\\"
// of a network path stays.
std::string CollapseBackslashes(std::string path);
// 1 when the file can be opened for reading; doubled backslashes after the first two characters
// are taken as one. A folder answers 0. A number as the family's rules give it, which callers
// compare; the helpers below answer yes or no.
int FileExists(const std::string& path);
// Copies source over target (replacing it, unless it is marked read-only, as Windows does);
// true on success.
bool CopyFileOver(const std::string& source, const std::string& target);
// Copies source to target only when target is missing; true on success.
bool CopyFileIfMissing(const std::string& source, const std::string& target);
// Copies source to target as this run's own file, for a folder any user may write: a file already
// there (another user's earlier copy, or one planted under the name) is removed first, and the copy
// never replaces a file. So true means the file at target is the copy just written; false when it
// could not be written, a file there that this user may not remove included (on Windows its delete
// fails; under Wine an unchangeable file's delete reports success and the file stays, which only
// the copy's own result tells).
bool CopyFresh(const std::string& source, const std::string& target);
// Reads at most `most` bytes from the start of a file (shared with writers, as a text editor keeps
// it); true when the file could be opened and read.
bool ReadFileStart(const std::string& path, unsigned long most, std::string& bytes);
// Whether the two files hold the same bytes; false when either cannot be read.
bool SameContent(const std::string& a, const std::string& b);
// Whether two paths name the same file as Windows compares names: doubled backslashes taken as
// one, ASCII letters in any case.
bool SamePath(const std::string& a, const std::string& b);
// Creates (or empties) a file for writing and closes it again; true on success.
bool CreateEmptyFile(const std::string& path);
// Deletes a file; true on success. Refused (access denied) through a link in the family's own
// folders (ThroughFamilyLink).
bool DeleteFileAt(const std::string& path);
// What the delete of a file the family placed itself came to.
enum class DeleteOutcome {
    Deleted,
    InUse,    // another program holds it open (a sharing or lock violation)
    Refused,  // access denied: this user may not remove it, or it is a running program's own file
    Failed,   // anything else, a missing file included
};
// Deletes a file the family placed itself, taking a read-only mark off it first: the family asked
// for no such protection of its own copies, and the mark would keep the file for ever.
DeleteOutcome DeleteOwnFile(const std::string& path);
// Takes a read-only mark off a file the family placed itself; true when it carries none after.
bool ClearReadOnlyMark(const std::string& path);
// Creates one folder level; an existing folder is no error. True when the folder exists after.
bool CreateFolder(const std::string& path);
// Whether the path names a folder (a link to one included).
bool FolderExists(const std::string& path);
// Whether the path names a link: a junction or a symbolic link, which another user may have put
// where a folder of ours is expected, pointing anywhere on the machine. The attribute
// FILE_ATTRIBUTE_REPARSE_POINT alone decides (Wine reports no real reparse tag); a missing path is
// no link.
bool IsLink(const std::string& path);
// Whether the path runs through a link among the family's own folders: from the family's top folder
// that the path names ("VORN", or the maker's start-menu folder "JX-Excel Uninstall Programs") down
// to the path itself. Any user may make such a folder a link while it does not exist (before the
// first install, after the last uninstall), pointing at any folder of the machine, so the family's
// folder is then not there and nothing below it is ours. The folders above the top one are Windows'
// (the profile, the shared data folder, the compatibility junctions of the XP paths) and are taken
// as the system gives them.
bool ThroughFamilyLink(const std::string& path);
// The family's top folder that the path names (the first "VORN" or "JX-Excel Uninstall Programs"
// level, any case), as a path; empty when the path names none.
std::string FamilyTopFolderOf(const std::string& path);
// Removes an empty folder; true on success. A link is refused and left in place: removing a
// directory link can remove its target (Wine does when the target is empty); so is a folder
// reached through a link in the family's own folders.
bool RemoveFolder(const std::string& path);
// Deletes the files the folder lists, except those whose names begin with "." (a user's or a
// version control's, and the listing's own "." and ".."), then removes the folder if that emptied
// it. Nothing is done through a link: a folder that is one, or that is reached through one in the
// family's own folders, is left whole, and a link among its entries, to a folder or to a file, stays
// with its target (and so does the folder holding it).
// What this cannot close: a folder or file another user made in advance where ours go, and a link
// put in place between the look and the delete.
void EmptyAndRemoveFolder(const std::string& folder);
// Has Windows remove the file at the next restart, for a program's own file that nothing left
// running can remove; only an administrator's (or the system account's) run may ask it. True when
// Windows took the request.
bool RemoveAtNextRestart(const std::string& path);
// Renames a file; fails when the new name is taken, so nothing is replaced. True on success.
bool RenameFile(const std::string& from, const std::string& to);
// Makes the folder the process's working folder; true on success.
bool SetWorkingFolder(const std::string& folder);
// For a program that makes a folder of its own and fills it (the download unpacking its files):
// each answers ERROR_SUCCESS or Windows' error, which the program shows, and never takes over
// what is already there.
// Creates one folder level that must not exist yet (ERROR_ALREADY_EXISTS when it does).
unsigned long CreateNewFolder(const std::string& path);
// Writes a new file with the given bytes (ERROR_FILE_EXISTS when the name is taken).
unsigned long WriteNewFile(const std::string& path, const void* data, unsigned long size);
// Makes a new folder of the program's own in the folder `under`: "<under>\<name>-<process id>",
// numbered further ("-2", "-3" ...) while that name is taken, so that nothing another program put
// there is taken for ours. `made` is the folder made, or the path that could not be made.
unsigned long CreateOwnFolder(const std::string& under, const std::string& name, std::string& made);

// One name a folder listing gives.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    bool isLink = false;          // FILE_ATTRIBUTE_REPARSE_POINT, as the listing gives it: never go down into one
    unsigned long long size = 0;  // a file's size in bytes, as the listing gives it
};
// What the pattern "<folder>\<pattern>" lists, in the order the file system gives it ("." and ".."
// included when the pattern matches them); nothing when the folder is empty or the pattern would
// not fit a Windows path. Reading a folder that is a link is harmless (the installer reads the
// folder it was started from, which may be one); whoever deletes what a listing names goes through
// EmptyAndRemoveFolder.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern = "*.*");
// The bytes of the files in folder and in its folders, links not followed: what it takes on disk
// as Windows reports an installed program's size. 0 when it cannot be listed.
unsigned long long FolderSize(const std::string& folder);

// An environment variable; found (when given) tells whether it is set at all.
std::string GetEnv(const char* name, bool* found = nullptr);
// The process's current folder (without trailing backslash, except for a drive root).
std::string CurrentFolder();
// The user's temporary folder as Windows names it (TMP, TEMP, the profile, the Windows folder),
// without trailing backslash; whether it exists is not checked. Empty when Windows gives none.
std::string TemporaryFolder();
// "folder\name" ("%s\%s"), or the empty text, which every file operation refuses, when the result
// would not fit a Windows path: a path is never cut into another one.
std::string JoinPath(const std::string& folder, const std::string& name);
// JoinPath, and the empty text too when the folder or the name is empty: an unknown folder would
// otherwise name a file at the root of the current drive.
std::string FileIn(const std::string& folder, const std::string& name);
// The two parts of a path that JoinPath joins: everything before its last separator ('\' or '/'),
// and everything after it. A path without a separator is a name in no folder.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

}  // namespace jx
