#include "unchangeable.h"

#include "unix_programs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

namespace jxtest {

namespace {

// The write an immutable mark stands for, tried: whether it went through.
using WriteTry = std::function<bool()>;

// Runs chattr with the mode on the paths, reads its exit code, and then checks that the write the
// mark stands for is refused (mode "+i") or goes through again ("-i"). `what` names the marked
// thing in the failures; every failure is a test failure that says which step failed. Answers
// whether chattr succeeded and the write behaved as the mark says. Wine starts chattr detached,
// so a shell writes its exit code into a file beside `what`, which appears whole by a rename once
// chattr has ended.
bool Chattr(const std::string& mode, const std::vector<std::string>& unixPaths, const std::string& what,
            const WriteTry& write) {
    const std::string resultFile = what + ".chattr";
    int code = -1;
    if (const std::string unixResult = UnixPath(resultFile); !unixResult.empty()) {
        DeleteFileA(resultFile.c_str());
        std::vector<std::string> arguments = {
            "-c", "r=$1; shift; chattr \"$@\"; echo $? > \"$r.part\"; mv \"$r.part\" \"$r\"", "chattr", unixResult,
            mode, "--"};
        arguments.insert(arguments.end(), unixPaths.begin(), unixPaths.end());
        if (StartUnix("sh", arguments) &&
            WaitUntil([&] { return GetFileAttributesA(resultFile.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
            char text[16] = {};
            DWORD read = 0;
            const HANDLE h =
                CreateFileA(resultFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                ReadFile(h, text, sizeof text - 1, &read, nullptr);
                CloseHandle(h);
                code = atoi(text);
            }
            DeleteFileA(resultFile.c_str());
        }
    }
    const bool marking = mode[0] == '+';
    if (code != 0) {
        ADD_FAILURE() << "chattr " << mode << " on " << what << " failed (exit " << code << ")"
                      << (marking ? ": this test needs root and a file system that keeps the immutable mark" : "");
        return false;
    }
    if (write() == marking) {
        ADD_FAILURE() << (marking ? "the immutable mark on " : "with the immutable mark taken off ") << what
                      << (marking ? " does not stop " : " still stops ") << "a write";
        return false;
    }
    return true;
}

// Whether the file can be opened for writing.
bool Writable(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Whether a new file can be made in the folder (it is removed again at once).
bool NewFilePossible(const std::string& folder) {
    const std::string probe = folder + "\\jxtest-unchangeable-probe";
    const HANDLE created = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (created == INVALID_HANDLE_VALUE) return false;
    CloseHandle(created);
    DeleteFileA(probe.c_str());
    return true;
}

// Whether a file made in the folder goes again when deleted (looked for afterwards: where a folder
// keeps what is deleted, Wine reports the delete done and the file stays).
bool RemovalPossible(const std::string& folder) {
    const std::string probe = folder + "\\jxtest-append-only-probe";
    const HANDLE created = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (created == INVALID_HANDLE_VALUE) return false;
    CloseHandle(created);
    DeleteFileA(probe.c_str());
    return GetFileAttributesA(probe.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

AppendOnlyFolder::AppendOnlyFolder(const std::string& folder) : folder_(folder), unixPath_(UnixPath(folder)) {
    if (unixPath_.empty()) {
        ADD_FAILURE() << "no Unix path for " << folder << " (not under Wine?)";
        return;
    }
    // The mark must stop what it stands for: a file made there going again.
    made_ = Chattr("+a", {unixPath_}, folder, [&] { return RemovalPossible(folder); });
}

AppendOnlyFolder::~AppendOnlyFolder() {
    if (unixPath_.empty()) return;
    Chattr("-a", {unixPath_}, folder_, [&] { return RemovalPossible(folder_); });
}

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
    // The mark must stop what it stands for: a new file in the folder.
    made_ = Chattr("+i", unixPaths_, folder, [&] { return NewFilePossible(folder); });
}

UnchangeableFolder::~UnchangeableFolder() {
    if (unixPaths_.empty()) return;
    // The folder first, so that nothing in it is left marked once it may change again.
    std::vector<std::string> paths(unixPaths_.rbegin(), unixPaths_.rend());
    Chattr("-i", paths, folder_, [&] { return NewFilePossible(folder_); });
}

UnchangeableFile::UnchangeableFile(const std::string& path) : path_(path), unixPath_(UnixPath(path)) {
    if (unixPath_.empty() || !Writable(path)) {
        ADD_FAILURE() << "no writable file " << path << " to mark (not under Wine?)";
        unixPath_.clear();
        return;
    }
    // The mark must stop what it stands for: writing the file.
    made_ = Chattr("+i", {unixPath_}, path, [&] { return Writable(path); });
}

UnchangeableFile::~UnchangeableFile() {
    if (unixPath_.empty()) return;
    Chattr("-i", {unixPath_}, path_, [&] { return Writable(path_); });
}

}  // namespace jxtest
