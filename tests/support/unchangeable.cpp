#include "unchangeable.h"

#include "unix_programs.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace jxtest {

namespace {

// Runs chattr with the mode on the paths and answers its exit code (-1 when it could not be run
// or did not finish). Wine starts it detached, so a shell writes the code into a file, which
// appears whole by a rename, once chattr has ended.
int Chattr(const std::string& mode, const std::vector<std::string>& unixPaths, const std::string& resultFile) {
    const std::string unixResult = UnixPath(resultFile);
    if (unixResult.empty()) return -1;
    DeleteFileA(resultFile.c_str());
    std::vector<std::string> arguments = {
        "-c", "r=$1; shift; chattr \"$@\"; echo $? > \"$r.part\"; mv \"$r.part\" \"$r\"", "chattr", unixResult, mode,
        "--"};
    arguments.insert(arguments.end(), unixPaths.begin(), unixPaths.end());
    if (!StartUnix("sh", arguments)) return -1;
    if (!WaitUntil([&] { return GetFileAttributesA(resultFile.c_str()) != INVALID_FILE_ATTRIBUTES; })) return -1;
    char code[16] = {};
    DWORD read = 0;
    const HANDLE h = CreateFileA(resultFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    ReadFile(h, code, sizeof code - 1, &read, nullptr);
    CloseHandle(h);
    DeleteFileA(resultFile.c_str());
    return atoi(code);
}

// The file beside the folder (or file) where chattr's exit code arrives.
std::string ResultFile(const std::string& path) { return path + ".chattr"; }

// Whether the file can be opened for writing.
bool Writable(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace

UnchangeableFolder::UnchangeableFolder(const std::string& folder) : folder_(folder) {
    WIN32_FIND_DATAA found;
    const HANDLE listing = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") unixPaths_.push_back(UnixPath(folder + "\\" + name));
        } while (FindNextFileA(listing, &found));
        FindClose(listing);
    }
    unixPaths_.push_back(UnixPath(folder));
    for (const std::string& path : unixPaths_)
        if (path.empty()) {
            ADD_FAILURE() << "no Unix path for an entry of " << folder << " (not under Wine?)";
            unixPaths_.clear();
            return;
        }
    const int code = Chattr("+i", unixPaths_, ResultFile(folder));
    made_ = code == 0;
    if (!made_) {
        ADD_FAILURE() << "chattr +i on " << folder << " and its entries failed (exit " << code
                      << "): this test needs root and a file system that keeps the immutable mark";
        return;
    }
    // The mark must stop what it stands for: a new file in the folder.
    const std::string probe = folder + "\\jxtest-unchangeable-probe";
    const HANDLE created = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
        CloseHandle(created);
        DeleteFileA(probe.c_str());
        ADD_FAILURE() << "the immutable mark on " << folder << " does not stop a new file there";
        made_ = false;
    }
}

UnchangeableFolder::~UnchangeableFolder() {
    if (unixPaths_.empty()) return;
    // The folder first, so that nothing in it is left marked once it may change again.
    std::vector<std::string> paths(unixPaths_.rbegin(), unixPaths_.rend());
    if (const int code = Chattr("-i", paths, ResultFile(folder_)); code != 0)
        ADD_FAILURE() << "chattr -i on " << folder_ << " failed (exit " << code << ")";
}

UnchangeableFile::UnchangeableFile(const std::string& path) : path_(path), unixPath_(UnixPath(path)) {
    if (unixPath_.empty() || !Writable(path)) {
        ADD_FAILURE() << "no writable file " << path << " to mark (not under Wine?)";
        return;
    }
    const int code = Chattr("+i", {unixPath_}, ResultFile(path));
    made_ = code == 0;
    if (!made_) {
        ADD_FAILURE() << "chattr +i on " << path << " failed (exit " << code
                      << "): this test needs root and a file system that keeps the immutable mark";
        return;
    }
    // The mark must stop what it stands for: writing the file.
    if (Writable(path)) {
        ADD_FAILURE() << "the immutable mark on " << path << " does not stop writing it";
        made_ = false;
    }
}

UnchangeableFile::~UnchangeableFile() {
    if (unixPath_.empty()) return;
    if (const int code = Chattr("-i", {unixPath_}, ResultFile(path_)); code != 0)
        ADD_FAILURE() << "chattr -i on " << path_ << " failed (exit " << code << ")";
}

}  // namespace jxtest
