/*
 * Wraps Windows file, folder, environment and path calls for callers that hold paths as UTF-8
 * strings. A path goes through WidePath before it reaches the system, so an empty or too long one
 * fails early. Most failures are traced, while CreateNewFolder and WriteNewFile hand back the
 * Windows error code for their caller to act on. Deleting and removing first look for links at and
 * below the family's own folders, and refuse when they meet one. The last error is shared state
 * here: DeleteOwnFile chooses its outcome from what DeleteFileAt left in it.
 */
#include "files.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "catalog.h"
#include "text.h"
#include "trace.h"
#include "wide.h"
#include "win/handles.h"

#include <windows.h>

namespace jx {

namespace {
// True for a call that worked; otherwise false, and the failure traced for support.
bool Traced(bool worked, const char* operation, const std::string& target) {
    if (worked) return true;
    TraceFailure(operation, target);
    return false;
}
// Comparing with FALSE yields a bool, which selects the overload above; passing the BOOL on would
// call this one again without end.
bool Traced(BOOL worked, const char* operation, const std::string& target) {
    return Traced(worked != FALSE, operation, target);
}

// True (traced, the last error access denied) when the path runs through a link among the family's
// own folders: whatever lies behind it is not ours to delete.
bool RefusedThroughLink(const char* operation, const std::string& path) {
    if (!ThroughFamilyLink(path)) return false;
    // The last error is set after the trace, so the caller finds access denied whatever tracing
    // did to it; DeleteOwnFile turns that into Refused.
    TraceFailure(operation, path, ERROR_ACCESS_DENIED);
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

bool IsFamilyTopFolder(const std::string& name) {
    const std::string lower = ToLower(name);
    return lower == ToLower(kMakerFolder) || lower == ToLower(kUninstallProgramsFolder);
}
}  // namespace

std::optional<std::wstring> WidePath(const std::string& path) {
    // An embedded null would end the path early at c_str(), and the system would act on a shorter
    // path than the one given.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::optional<std::wstring> wide = Utf8ToWide(path);
    // MAX_PATH (260) counts the terminating null, so 259 UTF-16 units are the longest path
    // accepted.
    if (!wide || wide->size() >= MAX_PATH) return std::nullopt;
    return wide;
}

bool PathFits(const std::string& path) { return WidePath(path).has_value(); }

// Gives the length of the root, 0 for a relative path. "C:\Dir" gives 3; "C:Dir" and "\Dir" give
// 0, as they depend on the current folder or drive. "\\srv\share\x" gives 12, including the
// separator after the share, and "\\srv\share" gives 11.
size_t AbsoluteRootLength(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && separator(path[2]))
        return 3;
    if (path.size() < 2 || !separator(path[0]) || !separator(path[1])) return 0;
    // "\\server\share": two names, neither empty.
    size_t at = 2;
    for (int part = 0; part < 2; ++part) {
        const size_t start = at;
        while (at < path.size() && !separator(path[at])) ++at;
        if (at == start) return 0;
        // A server without a share is no root: "\\srv" stops here, and "\\srv\" fails the
        // empty-name test on the second round.
        if (part == 0 && at == path.size()) return 0;
        if (at < path.size()) ++at;
    }
    return at;
}

bool IsAbsolutePath(const std::string& path) { return AbsoluteRootLength(path) > 0; }

std::string CollapseBackslashes(std::string path) {
    // Starting at index 2 keeps the leading pair of a network path. After an erase the index stays
    // put, so a longer run shrinks to one backslash as well.
    for (size_t i = 2; i + 1 < path.size();) {
        if (path[i] == '\\' && path[i + 1] == '\\') path.erase(i, 1);
        else ++i;
    }
    return path;
}

// Answers 1 only when the file can be opened for reading. A folder, a file the user may not read
// and one held without read sharing all give 0.
int FileExists(const std::string& path) {
    const auto p = WidePath(CollapseBackslashes(path));
    if (!p) return 0;
    win::Handle h(CreateFileW(p->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h ? 1 : 0;
}

bool CopyFileOver(const std::string& source, const std::string& target) {
    const auto from = WidePath(source), to = WidePath(target);
    if (!from || !to) return false;
    // Windows refuses to replace a read-only file; Wine leaves that to Unix permissions, which do
    // not stop the superuser. Honour the mark here so a protected file is never replaced.
    const DWORD attributes = GetFileAttributesW(to->c_str());
    // A missing target answers INVALID_FILE_ATTRIBUTES, which has every bit set, so without the
    // first test it would pass for read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        TraceFailure("copy over a read-only file", target, ERROR_ACCESS_DENIED);
        return false;
    }
    return Traced(CopyFileW(from->c_str(), to->c_str(), FALSE), "copy", source + " -> " + target);
}

bool CopyFileIfMissing(const std::string& source, const std::string& target) {
    const auto from = WidePath(source), to = WidePath(target);
    if (!from || !to) return false;
    // TRUE makes the copy fail when the target exists, so the test and the creation are one step;
    // an existing target is traced as a failure too.
    return Traced(CopyFileW(from->c_str(), to->c_str(), TRUE), "copy if missing", source + " -> " + target);
}

bool CopyFresh(const std::string& source, const std::string& target) {
    const auto from = WidePath(source), to = WidePath(target);
    if (!from || !to) return false;
    // The outcome of the delete can be ignored: if the old file stayed, the copy below fails
    // instead of writing into it.
    if (GetFileAttributesW(to->c_str()) != INVALID_FILE_ATTRIBUTES) DeleteOwnFile(target);
    if (CopyFileIfMissing(source, target)) return true;
    TraceFailure("fresh copy (a file there stayed, or none could be written)", target);
    return false;
}

// Reads at most the given number of bytes from the start. A shorter file gives what it has, and an
// empty one gives true with no bytes.
bool ReadFileStart(const std::string& path, unsigned long most, std::string& bytes) {
    bytes.clear();
    const auto wide = WidePath(path);
    if (!wide) return false;
    const win::Handle file(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    bytes.resize(most);
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), most, &read, nullptr)) {
        bytes.clear();
        return false;
    }
    bytes.resize(read);
    return true;
}

// False means different or not comparable, for instance when a program has one of the files open
// for writing.
bool SameContent(const std::string& a, const std::string& b) {
    const auto wideA = WidePath(a), wideB = WidePath(b);
    if (!wideA || !wideB) return false;
    // Nobody may change either file while it is compared.
    const auto open = [](const std::wstring& path) {
        return win::Handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    const win::Handle fileA = open(*wideA), fileB = open(*wideB);
    if (!fileA || !fileB) return false;
    constexpr DWORD kChunk = 64 * 1024;
    std::vector<char> bytesA(kChunk), bytesB(kChunk);
    for (;;) {
        DWORD readA = 0, readB = 0;
        if (!ReadFile(fileA.get(), bytesA.data(), kChunk, &readA, nullptr) ||
            !ReadFile(fileB.get(), bytesB.data(), kChunk, &readB, nullptr))
            return false;
        // Both files advance in equal chunks, so differing counts mean differing lengths. Two
        // equal files of 70000 bytes read 65536, then 4464, then 0, and only that last round
        // answers true.
        if (readA != readB || std::memcmp(bytesA.data(), bytesB.data(), readA) != 0) return false;
        if (readA == 0) return true;
    }
}

// Compares spelling only, ignoring case and doubled backslashes; nothing is looked up on disk, so
// a relative and an absolute path to one file differ.
bool SamePath(const std::string& a, const std::string& b) {
    return ToLower(CollapseBackslashes(a)) == ToLower(CollapseBackslashes(b));
}

bool CreateEmptyFile(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    // CREATE_ALWAYS empties a file that is already there.
    win::Handle h(CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return Traced(static_cast<bool>(h), "create file", path);
}

bool DeleteFileAt(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    if (RefusedThroughLink("delete (through a link, left in place)", path)) return false;
    return Traced(DeleteFileW(wide->c_str()), "delete", path);
}

bool ClearReadOnlyMark(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    // A missing file or one without the mark counts as success, since there is nothing to clear.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return true;
    return Traced(SetFileAttributesW(wide->c_str(), attributes & ~FILE_ATTRIBUTE_READONLY), "clear read-only mark",
                  path);
}

DeleteOutcome DeleteOwnFile(const std::string& path) {
    // Checked first because DeleteFileAt returns on such a path without setting a last error, and
    // the switch below would read a stale one.
    if (!PathFits(path)) return DeleteOutcome::Failed;
    // Windows refuses to delete a read-only file, so the mark has to go before the delete.
    ClearReadOnlyMark(path);
    if (DeleteFileAt(path)) return DeleteOutcome::Deleted;
    switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return DeleteOutcome::InUse;
    case ERROR_ACCESS_DENIED:
        return DeleteOutcome::Refused;
    default:
        return DeleteOutcome::Failed;
    }
}

bool CreateFolder(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    if (CreateDirectoryW(wide->c_str(), nullptr)) return true;
    // Saved at once, because FolderExists makes a system call that can replace the last error. An
    // existing folder counts as success; a file of that name does not.
    const DWORD error = GetLastError();
    if (FolderExists(path)) return true;
    TraceFailure("create folder", path, error);
    return false;
}

bool FolderExists(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLink(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    // The attributes are those of the link itself, not of what it points to.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// With F as a family folder, "C:\X\F\G" is cut into X, F and G. X is passed over, then "C:\X\F"
// and "C:\X\F\G" are tested, so the last level counts too.
bool ThroughFamilyLink(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    bool inFamily = false;
    // The root is Windows' own; each level after it is looked at once the family's top one is met.
    size_t start = AbsoluteRootLength(path);
    // Running to at == size lets the last level, which has no separator after it, be handled like
    // the others.
    for (size_t at = start; at <= path.size(); ++at) {
        if (at < path.size() && !separator(path[at])) continue;
        const std::string level = path.substr(start, at - start);
        start = at + 1;
        if (level.empty()) continue;
        inFamily = inFamily || IsFamilyTopFolder(level);
        if (inFamily && IsLink(path.substr(0, at))) return true;
    }
    return false;
}

// Returns the path up to and including the first family folder: with F as one, "C:\X\F\G" gives
// "C:\X\F". Empty when no level matches.
std::string FamilyTopFolderOf(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    size_t start = AbsoluteRootLength(path);
    for (size_t at = start; at <= path.size(); ++at) {
        if (at < path.size() && !separator(path[at])) continue;
        if (at > start && IsFamilyTopFolder(path.substr(start, at - start))) return path.substr(0, at);
        start = at + 1;
    }
    return {};
}

bool RemoveFolder(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return false;
    if (RefusedThroughLink("remove folder (through a link, left in place)", path)) return false;
    // The test above looks only from a family folder downwards; this one catches a folder
    // elsewhere that is itself a link.
    if (IsLink(path)) {
        TraceFailure("remove folder (a link, left in place)", path, ERROR_ACCESS_DENIED);
        return false;
    }
    return Traced(RemoveDirectoryW(wide->c_str()), "remove folder", path);
}

void EmptyAndRemoveFolder(const std::string& folder) {
    if (IsLink(folder) || ThroughFamilyLink(folder)) {
        TraceFailure("empty folder (a link, left whole)", folder, ERROR_ACCESS_DENIED);
        return;
    }
    // ListFolder has finished its search before the first delete, so deleting cannot disturb the
    // listing. Subfolders, links and names starting with a dot stay, and then the removal below
    // fails because Windows removes only empty folders.
    for (const FolderEntry& entry : ListFolder(folder)) {
        if (entry.isLink || entry.isFolder || entry.name.empty() || entry.name[0] == '.') continue;
        DeleteFileAt(FileIn(folder, entry.name));
    }
    RemoveFolder(folder);
}

bool RenameFile(const std::string& from, const std::string& to) {
    const auto wideFrom = WidePath(from), wideTo = WidePath(to);
    if (!wideFrom || !wideTo) return false;
    return Traced(MoveFileW(wideFrom->c_str(), wideTo->c_str()), "rename", from + " -> " + to);
}

bool RemoveAtNextRestart(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide || ThroughFamilyLink(path)) return false;
    // A null target with this flag has Windows delete the path at the next start; a folder goes
    // only if it is empty by then.
    return Traced(MoveFileExW(wide->c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT), "remove at the next restart", path);
}

bool SetWorkingFolder(const std::string& folder) {
    const auto wide = WidePath(folder);
    if (!wide) return false;
    return Traced(SetCurrentDirectoryW(wide->c_str()), "set working folder", folder);
}

unsigned long CreateNewFolder(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return ERROR_FILENAME_EXCED_RANGE;
    // An existing folder is an error here, unlike in CreateFolder; CreateOwnFolder relies on that
    // to move on to another name.
    return CreateDirectoryW(wide->c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
}

unsigned long WriteNewFile(const std::string& path, const void* data, unsigned long size) {
    const auto wide = WidePath(path);
    if (!wide) return ERROR_FILENAME_EXCED_RANGE;
    win::Handle h(CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return GetLastError();
    DWORD written = 0;
    // Set beforehand so that a write that succeeds but stores too few bytes still yields an error
    // code.
    SetLastError(ERROR_WRITE_FAULT);
    if (WriteFile(h.get(), data, size, &written, nullptr) && written == size) return ERROR_SUCCESS;
    const DWORD error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
    // The file was opened without sharing, so it must be closed before it can be deleted; the
    // error was saved first because both calls may change it.
    h.Close();
    DeleteFileW(wide->c_str());  // this call made it: a half-written file goes again
    return error;
}

// Tries name-PID, then name-PID-2 up to name-PID-100: for process 40 and name "t" these are
// "t-40", "t-40-2" and so on. The path last tried is left in made even on failure, so the caller
// can name it.
unsigned long CreateOwnFolder(const std::string& under, const std::string& name, std::string& made) {
    const std::string base = name + "-" + std::to_string(GetCurrentProcessId());
    unsigned long error = ERROR_PATH_NOT_FOUND;
    for (int n = 1; n <= 100; ++n) {
        const std::string path = JoinPath(under, n == 1 ? base : base + "-" + std::to_string(n));
        error = under.empty() || path.empty() ? ERROR_PATH_NOT_FOUND : CreateNewFolder(path);
        made = path.empty() ? under + "\\" + base : path;
        // Only a taken name is worth another try; success and every other error end the loop.
        if (error != ERROR_ALREADY_EXISTS) break;
    }
    return error;
}

// A missing folder and a search without matches both give an empty list. The "." and ".." entries
// are passed on, so callers must skip them.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<FolderEntry> entries;
    const auto search = WidePath(FileIn(folder, pattern));
    if (!search) return entries;
    WIN32_FIND_DATAW found;
    const win::FindHandle listing(FindFirstFileW(search->c_str(), &found));
    if (!listing) return entries;
    // The first entry came with the opening of the search, hence the test at the end. The high
    // half of the size is widened before the shift: high 1 and low 5 make 4294967301.
    do
        entries.push_back({WideToUtf8(found.cFileName), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                           (unsigned long long)found.nFileSizeHigh << 32 | found.nFileSizeLow});
    while (FindNextFileW(listing.get(), &found));
    return entries;
}

unsigned long long FolderSize(const std::string& folder) {
    unsigned long long total = 0;
    for (const FolderEntry& entry : ListFolder(folder)) {
        // Following "." or ".." would recurse without end, and a link could lead outside the
        // folder or back into it.
        if (entry.isLink || entry.name == "." || entry.name == "..") continue;
        total += entry.isFolder ? FolderSize(FileIn(folder, entry.name)) : entry.size;
    }
    return total;
}

std::string GetEnv(const char* name, bool* found) {
    if (found) *found = false;
    const auto wideName = Utf8ToWide(name ? name : "");
    if (!wideName || wideName->empty()) return {};
    // Cleared so that a "not found" left by an earlier call is not taken for this one's answer.
    SetLastError(ERROR_SUCCESS);
    // This length includes the terminating null and the second call's does not: "abc" answers 4,
    // then 3.
    DWORD n = GetEnvironmentVariableW(wideName->c_str(), nullptr, 0);
    if (n == 0) {
        // Set but empty answers 0 too; tell the two apart by the error.
        if (found) *found = GetLastError() != ERROR_ENVVAR_NOT_FOUND;
        return {};
    }
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(wideName->c_str(), value.data(), n);
    // A value that grew between the two calls answers its new size: read as missing, never cut.
    value.resize(n < value.size() ? n : 0);
    if (found) *found = true;
    return WideToUtf8(value);
}

std::string CurrentFolder() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring folder(n, L'\0');
    n = GetCurrentDirectoryW((DWORD)folder.size(), folder.data());
    // A folder that became longer between the calls answers the size it needs, which does not fit,
    // so the result is empty rather than cut.
    folder.resize(n < folder.size() ? n : 0);
    return WideToUtf8(folder);
}

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return {};
    std::string path = WideToUtf8(std::wstring_view(folder, n));
    // Windows ends this path with a backslash, dropped here except for a root: "C:\T\" becomes
    // "C:\T", but "C:\" stays, because "C:" alone means the drive's current folder.
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string path = folder + "\\" + name;
    return PathFits(path) ? path : std::string();
}

std::string FileIn(const std::string& folder, const std::string& name) {
    // Without this an empty folder would give "\name", a path at the root of the current drive.
    if (folder.empty() || name.empty()) return {};
    return JoinPath(folder, name);
}

std::string FolderOfPath(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Without a separator, npos + 1 wraps to 0 and the whole path is the name; a path ending in a
// separator gives an empty name.
std::string NameOfPath(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

}  // namespace jx
